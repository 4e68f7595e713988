// PropertyEditorLayout: the frame the two property editors share: a column of horizontal bars from
// y 10 on, right of their read-out, and a centred copy button below them.
#pragma once
#include "base/String.h"
#include "engine/gui/DXC_GuiScrollBar.h"
#include "engine/gui/DXC_GuiTexButton.h"

#include <cstdint>

class DXC_Gfx;
class DXC_GuiManager;

namespace PropertyEditorLayout {

constexpr int32_t kWidth = 450;
constexpr int32_t kBarX = 90;
constexpr int32_t kBarSize[2] = {350, 20};
constexpr int32_t kRowStep = 25;  // the bars and the read-out from y 10 on
constexpr int32_t kButtonSize[2] = {200, 35};

// Places the bars and the copy button (its top at buttonY) in the window and sizes the window.
inline void Build(DXC_GuiField& window, DXC_GuiScrollBar* bars, int32_t count, DXC_GuiTexButton& copyButton,
                  int32_t buttonY)
{
    for (int32_t i = 0; i < count; ++i) {
        bars[i].SetOrientation(DXC_GuiScrollBar::kHorizontal);
        bars[i].SetSize(kBarSize[0], kBarSize[1]);
        bars[i].SetPos(kBarX, 10 + i * kRowStep);
        window.AddChild(&bars[i]);
    }
    copyButton.SetLabel("Copy to Clipbrd");
    copyButton.SetSize(kButtonSize[0], kButtonSize[1]);
    copyButton.SetPos((kWidth - kButtonSize[0]) / 2, buttonY);
    window.AddChild(&copyButton);
    window.SetSize(kWidth, buttonY + kButtonSize[1] + 10);
}

// The window's members leave it before they are destroyed.
inline void Remove(DXC_GuiField& window, DXC_GuiScrollBar* bars, int32_t count, DXC_GuiTexButton& copyButton)
{
    window.RemoveChild(&copyButton);
    for (int32_t i = 0; i < count; ++i)
        window.RemoveChild(&bars[i]);
}

// The read-out left of the bars, one line per bar row from the window's corner (x, y), in the
// manager's default font; nothing without a device.
void DrawReadOut(DXC_Gfx* gfx, DXC_GuiManager* manager, int32_t x, int32_t y, const String* lines, int32_t count);

}  // namespace PropertyEditorLayout
