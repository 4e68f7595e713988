// SelectMenu: the frame and title around the list, the choice, and the resumption of the
// waiting script.
#include "game/ctrl/SelectMenu.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiFontScope.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/GameCtrl.h"
#include "world/WorldCtrl.h"

SelectMenu::SelectMenu(GameCtrl* ctrl) : m_Ctrl(ctrl)
{
    SetName("SelectMenu");
    SetDrawPicture(false);  // the scalable frame is drawn instead
    m_Frame.SetName("SelectMenuFrame");
}

void SelectMenu::SetManager(DXC_GuiManager* guiManager)
{
    DXC_GuiTextViewerIA::SetManager(guiManager);
    m_Frame.SetManager(guiManager);
}

void SelectMenu::Answer(int32_t choice)
{
    const int32_t script = m_WaitingScript;
    m_WaitingScript = -1;
    if (!m_Ctrl)
        return;
    m_Ctrl->SetMenuChoice(choice);
    WorldCtrl& world = m_Ctrl->GetWorld();
    if (world.GetScriptModule(script))  // a script ended meanwhile (a level change) is not resumed
        world.ReenterScript(script);
    else
        Warning("Tried to reenter invalid script: %i", script);
}

void SelectMenu::SetOpenState(bool open)
{
    if (!open && IsPermanent())
        return;
    const bool changes = open ? IsOpen() == 0 : IsOpen() != 0;
    if (changes) {
        Reset();
        if (!open && m_WaitingScript >= 0)
            Answer(0);
        m_WaitingScript = -1;
    }
    DXC_GuiTextViewerIA::SetOpenState(open);
}

void SelectMenu::SetSize(int32_t width, int32_t height)
{
    DXC_GuiTextViewerIA::SetSize(width, height);
    m_Frame.SetSize(width, height);  // the list lays itself out again when its size changed
}

void SelectMenu::Render()
{
    int32_t l, t, r, b;
    GetAbsRect(l, t, r, b);
    m_Frame.SetRect(l, t, r, b);
    m_Frame.DrawFrame();
    DXC_GuiTextViewerIA::Render();
    if (gfx && gfx->HasDevice() && manager) {
        DXC_GuiFontScope scope(gfx, manager->GetDefaultFont(), 0.0f, manager->GetDefaultTextColour());
        if (scope.CanDraw())
            gfx->PrintfW(l + kTitleOffset[0], t + kTitleOffset[1], u"%s", m_Title.c_str());
    }
    const int32_t selected = TakeSelection();
    if (selected >= 0 && m_WaitingScript >= 0)
        Answer(selected + 1);
}
