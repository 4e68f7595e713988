// ErrorMsgGui: the buttons, closing by Enter, dropping the shown error and the copy.
#include "game/ctrl/ErrorMsgGui.h"

#include "engine/gui/CopyTextToClipboard.h"
#include "game/ctrl/GameCtrl.h"
#include "game/ctrl/GuiDBText.h"

#include <string>

namespace {

constexpr uint32_t kEnter = 13;
constexpr int32_t kCloseSize[2] = {130, 30};
constexpr int32_t kCopySize[2] = {170, 30};
constexpr int32_t kButtonGap = 10;
constexpr int32_t kButtonBottom = 10;  // between the buttons and the window's lower edge

}  // namespace

ErrorMsgGui::ErrorMsgGui(GameCtrl* ctrl) : m_Ctrl(ctrl)
{
    SetName("ErrorMsgGui");
    SetCloseSkin(false);  // the plain button pictures, as the copy button's
    SetAutoSize(false, true);
    SetInsets(kFrameInset, kFrameInset, kFrameInset, kBottomInset);
    SetSize(kWidth, kHeight);
    closeButton.SetPos(200, 360);
    closeButton.SetSize(kCloseSize[0], kCloseSize[1]);
    closeButton.SetOpenState(true);
    m_CopyButton.SetSize(kCopySize[0], kCopySize[1]);
    AddChild(&m_CopyButton);
    UpdateTexts();
}

ErrorMsgGui::~ErrorMsgGui() { RemoveChild(&m_CopyButton); }

void ErrorMsgGui::UpdateTexts()
{
    closeButton.SetLabel(GetGuiDBText("errormsg", "close"));
    m_CopyButton.SetLabel(GetGuiDBText("errormsg", "copyclipbrd"));
}

DXC_GuiField* ErrorMsgGui::OnChar(uint32_t code, int32_t repeat, uint32_t flags)
{
    DXC_GuiField* taken = DXC_GuiTextViewerScl::OnChar(code, repeat, flags);
    if (code == kEnter)
        SetOpenState(false);
    return taken;
}

void ErrorMsgGui::ReleaseFocus()
{
    DXC_GuiTextViewerScl::ReleaseFocus();
    if (m_Ctrl)
        m_Ctrl->DropFirstError();
}

// Side by side, centred at the bottom, wherever the window's size has gone.
void ErrorMsgGui::PlaceButtons()
{
    int32_t width, height;
    GetSize(width, height);
    const int32_t y = height - kButtonBottom - kCloseSize[1];
    const int32_t x = (width - kCloseSize[0] - kButtonGap - kCopySize[0]) / 2;
    closeButton.SetPos(x, y);
    m_CopyButton.SetPos(x + kCloseSize[0] + kButtonGap, y);
}

void ErrorMsgGui::Render()
{
    PlaceButtons();
    DXC_GuiTextViewerScl::Render();
    if (m_CopyButton.GetClicks(true) == 0 || GetNumLines() == 0)
        return;
    std::string text;
    for (char16_t c : std::u16string(GetLine(0).c_str()))
        text += c > 255 ? ' ' : char(c);
    CopyTextToClipboard(text.c_str());
}
