// MessageBoxGui: the faded drawing of the message box; the subtitle's reveal that keeps in view
// and hides when done.
#include "engine/gui/MessageBoxGui.h"

#include "engine/gfx/DXC_Gfx.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kBlendFaded = 7;   // alpha from the texture factor
constexpr int32_t kBlendNormal = 9;  // the GUI's own blending

}  // namespace

MessageBoxGui::MessageBoxGui()
{
    SetName("MessageBoxGui");
    SetPermanent(true);
    SetAlwaysOnTop(true);
    SetMouseFlags(0);
}

// Full opacity or above uses the GUI's own blending with alpha 0. Below it, the faded mode takes
// the opacity scaled to 0..255 and rounded: 0.5 gives lround(127.5) = 128.
void MessageBoxGui::GetDrawBlend(int32_t& mode, int32_t& alpha) const
{
    if (m_Opacity >= 1.0f) {
        mode = kBlendNormal;
        alpha = 0;
        return;
    }
    mode = kBlendFaded;
    alpha = int32_t(std::clamp(std::lround(double(m_Opacity) * 255.0), 0L, 255L));  // a negative opacity is clear
}

// The blend is set before the viewer draws and put back to the normal mode afterwards, so fields
// drawn later are not faded.
void MessageBoxGui::Render()
{
    DXC_Gfx* graphics = gfx;
    if (graphics) {
        int32_t mode, alpha;
        GetDrawBlend(mode, alpha);
        graphics->SetBlendMode(mode, alpha, 0);
    }
    DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx>::Render();
    if (graphics)
        graphics->SetBlendMode(kBlendNormal, 0, 0);
}

// The rate is characters per second: 40 characters over 4 seconds give 10. StartDisplay derives 40
// / 10 = 4 seconds; the line after it stores the given seconds again, also when the rate is 0.
void SubTitleGui::ShowLine(const wString& line, float seconds)
{
    ClearFormattedText();
    AddFormattedLine(line);
    const int32_t count = GetTextCount();
    StartDisplay(seconds > 0.0f && count > 0 ? float(count) / seconds : 0.0f, kFadeWidth);
    m_DisplayTime = seconds;
}

// Counts characters line by line, skipping entities of kind 2, until the total passes the revealed
// count. That line is then scrolled to its top when above the view, or to its bottom edge when
// below it.
float SubTitleGui::GetRevealScroll()
{
    const float current = scrollY;
    if (revealStart == kNoReveal || container.lines.empty())
        return current;
    const double revealed = (Now() - revealStart) * double(revealSpeed);
    // The line holding the first letter not yet fully shown.
    const PrintfLine* revealing = nullptr;
    double counted = 0.0;
    for (const PrintfLine& line : container.lines) {
        for (const PrintfEntity& entity : line.entities)
            counted += entity.kind == 2 ? 0.0 : double(entity.text.size());
        if (counted > revealed) {
            revealing = &line;
            break;
        }
    }
    // Every counted character is already revealed.
    if (!revealing)
        return current;
    int32_t l, t, r, b;
    GetTextArea(l, t, r, b);
    const float visible = float(std::max(b - t, 0));
    const float top = revealing->y + textOffsetY;
    const float end = revealing->Bottom() + textOffsetY;
    if (top < current)
        return top;
    if (end > current + visible)
        return end - visible;
    return current;
}

void SubTitleGui::Render()
{
    DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx>::Render();
    // Closing happens only once IsRevealComplete, given the hold time, reports the reveal done;
    // until then the scroll is set only when it changes.
    if (!IsRevealComplete(m_HoldTime)) {
        const float wanted = GetRevealScroll();
        if (wanted != scrollY)
            ScrollTo(scrollX, wanted, wanted);
        return;
    }
    SetOpenState(false);
}
