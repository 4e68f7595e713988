// SciFiGameCtrl: the client's set-up of the windows that carry the story: the dialogue line, the
// book and help readers, the chat and the mission log go under the GUI manager, closed, with their
// children placed and their fixed texts from the database. The frames take the manager's default
// skin. The server has no GUI manager and never comes here.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/GuiDBText.h"

namespace {

constexpr int32_t kMargin = 20;
const char* const kTabKeys[MissionLogGui::kKinds] = {"captionNews", "captionMission", "captionItem", "captionBook"};

// A reader's title, text and close button, placed inside a window of that size.
template <class Reader> void PlaceReader(Reader& reader, int32_t width, int32_t height)
{
    reader.SetSize(width, height);
    reader.title.SetRect(kMargin, 15, width - kMargin, 39);
    reader.textViewer.SetRect(kMargin, 50, width - kMargin, height - 60);
    reader.button.SetRect(width - kMargin - 32, height - 50, width - kMargin, height - 18);
}

}  // namespace

void SciFiGameCtrl::InitStoryWindows()
{
    if (!g_GuiManager)
        return;
    DXC_GuiField* windows[] = {&m_DialogWindow, &m_BookWindow, &m_HelpWindow, &m_ChatWindow, &m_MissionLogWindow};
    for (DXC_GuiField* window : windows) {
        g_GuiManager->AddWindow(window);
        window->SetOpenState(false);
    }

    m_DialogWindow.SetSize(500, 200);
    m_DialogWindow.nameText.SetRect(kMargin, 15, 480, 35);
    m_DialogWindow.textViewer.SetRect(kMargin, 35 + DialogGui::kTextGap, 480, 35 + DialogGui::kTextGap + 100);

    for (DXC_GuiField* child : {static_cast<DXC_GuiField*>(&m_BookWindow.title),
                                static_cast<DXC_GuiField*>(&m_BookWindow.textViewer),
                                static_cast<DXC_GuiField*>(&m_BookWindow.button)})
        m_BookWindow.AddChild(child);  // the book adds no children of its own
    PlaceReader(m_BookWindow, 500, 420);
    PlaceReader(m_HelpWindow, 500, 420);

    m_ChatWindow.SetPermanent(true);  // a part of the HUD, not a window that blocks the game
    m_ChatWindow.SetSize(420, 320);
    m_ChatWindow.input.SetRect(10, 290, 410, 314);
    m_ChatWindow.viewer.SetRect(10, 0, 410, 100);
    m_ChatWindow.SetBases(280, 120, 10);

    m_MissionLogWindow.SetSize(600, 460);
    m_MissionLogWindow.windowTexts[0].SetRect(kMargin, 15, 400, 39);
    m_MissionLogWindow.windowTexts[1].SetRect(kMargin, 420, 400, 444);
    m_MissionLogWindow.windowTexts[MissionLogGui::kClockText].SetRect(480, 15, 580, 39);
    for (int32_t kind = 0; kind < MissionLogGui::kKinds; ++kind) {
        DXC_GuiFontButton& tab = m_MissionLogWindow.tabs[kind];
        tab.SetRect(kMargin + kind * 140, 50, kMargin + kind * 140 + 130, 74);
        tab.SetLabel(::GetGuiDBText("missionLog", kTabKeys[kind]));
        tab.SetLabelCentred(true);
    }
    m_MissionLogWindow.scrollField.SetRect(kMargin, 90, 580, 410);
    m_MissionLogWindow.emptyText.SetRect(kMargin + 10, 100, 560, 124);
}
