// ErrorMsgGui: the window that shows the oldest pending error of the controller. Enter or its
// close button closes it, and closing drops that error so that the next one can be shown; its
// copy button puts the first entry on the clipboard.
#pragma once
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiTextViewerScl.h"

#include <cstdint>

class GameCtrl;

class ErrorMsgGui : public DXC_GuiTextViewerScl {
public:
    static constexpr int32_t kWidth = 700;
    static constexpr int32_t kHeight = 400;
    static constexpr int32_t kBottomInset = 50;  // room for the two buttons

    // The controller whose pending errors the window shows; none for a window of its own.
    explicit ErrorMsgGui(GameCtrl* ctrl = nullptr);
    ~ErrorMsgGui() override;

    // The two buttons' texts from the localisation database, which may open after the window is
    // made.
    void UpdateTexts();
    DXC_GuiField* OnChar(uint32_t code, int32_t repeat, uint32_t flags) override;
    void ReleaseFocus() override;
    void Render() override;
    DXC_GuiTexButton& GetCopyButton() { return m_CopyButton; }

private:
    void PlaceButtons();

    GameCtrl* m_Ctrl;
    DXC_GuiTexButton m_CopyButton;
};
