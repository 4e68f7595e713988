// ItemInfoGui: the box's data, its lines and drawing, and the text functions of the item text
// (ability colours, bonus percentages, colour codes, tier colours).
#include "game/gui/ItemInfoGui.h"

#include "base/Math.h"
#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiManager.h"
#include "scifi/ctrl/SciFiRules.h"
#include "world/GameCtrlInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

wString GetItemAbilityColor(int32_t abilityClass)
{
    // Only classes 0 to 2 have a code. Any other class warns through g_GameCtrl when one exists,
    // and the line then starts without a colour code.
    switch (abilityClass) {
    case 0:
        return wString(u"|cFFF");
    case 1:
        return wString(u"|c57A");
    case 2:
        return wString(u"|c370");
    default:
        if (g_GameCtrl)
            g_GameCtrl->Warning("Invalid item ability type");
        return wString();
    }
}

const char16_t* FormatBonusPercent(float fraction)
{
    static wString text;
    const float percent = fraction * 100.0f;
    // Examples: 0.25 gives 25, shown as "+25". 0.003 gives 0.3, which rounds to 0, so it is shown
    // as "+0.3". -0.004 is shown as "-0.4".
    const int32_t rounded = RoundFloatToInt(percent);
    if (rounded == 0)
        text.Format(u"%+.1f", double(percent));
    else
        text.Format(u"%+i", rounded);
    return text.c_str();
}

wString FormatHexByte(uint8_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // The high nibble picks the first digit and the low nibble the second. Example: 0xA7 gives
    // "A7".
    const char16_t text[3] = {kDigits[value >> 4], kDigits[value & 15], 0};
    return wString(text);
}

wString FormatColourCode(uint32_t colour)
{
    wString code(u"|C");
    // Only the low three bytes are used and the top byte is dropped. Example: 0xFF12AB34 gives
    // "|C12AB34".
    code += FormatHexByte(uint8_t(colour >> 16));
    code += FormatHexByte(uint8_t(colour >> 8));
    code += FormatHexByte(uint8_t(colour));
    return code;
}

wString GetItemTierColour(int32_t tier)
{
    const std::vector<uint32_t>& colours = g_SciFiRules.itemTierColors;
    if (colours.empty())
        return wString(u"|CF0CF41");
    // Example: tier 5 with three colours defined falls back to entry 0.
    if (tier < 0 || size_t(tier) >= colours.size())
        tier = 0;
    return FormatColourCode(colours[size_t(tier)]);
}

ItemInfoGui::ItemInfoGui(bool createChildren) : GameGuiField("ItemInfoGui", createChildren) {}

void ItemInfoGui::SetItem(ItemBase* item, bool trading, bool showPrice, float priceFactor)
{
    m_Item = item;
    m_Trading = trading ? 1 : 0;
    m_ShowPrice = showPrice ? 1 : 0;
    m_PriceFactor = priceFactor;
    m_Owner = nullptr;
}

void ItemInfoGui::ClearText()
{
    // Both bounds are reset to 0. Equal left and right bounds are how AddLine recognises that
    // nothing has been laid out yet.
    m_Text.Clear();
    m_Lines.clear();
    m_LineCount = 0;
    m_TextLeft = 0;
    m_TextRight = 0;
    m_TextHeight = 0;
}

void ItemInfoGui::AddLine(const char16_t* format, ...)
{
    // Lines past m_MaxLines are dropped silently and are not counted.
    if (m_LineCount >= m_MaxLines)
        return;
    char16_t buffer[kLineUnits];
    va_list args;
    va_start(args, format);
    const int32_t length = wString::FormatInto(buffer, kLineUnits, format, args);
    va_end(args);
    // FormatInto stops at kLineUnits, so a length of kLineUnits - 1 or more means the buffer was
    // filled and the text was cut.
    if (length >= kLineUnits - 1)
        Warning("Text too long:%s", wString(buffer).ToNarrow().c_str());
    // The line is counted and stored before the graphics check, so a box built without graphics
    // still has its lines.
    m_LineCount++;
    m_Lines.emplace_back(buffer);
    if (!gfx)
        return;
    // The box's own font is used, else the manager's default font. With neither, SetFont is
    // skipped.
    DXC_Font* font = m_Font ? m_Font : (manager ? manager->GetDefaultFont() : nullptr);
    if (font)
        gfx->SetFont(font, 1.0f, m_Colour);
    RECT rect{};
    gfx->LayoutTextW(rect, m_Text, u"%s", buffer);
    if (rect.right <= rect.left && rect.bottom <= rect.top)
        return;  // nothing laid out
    // The first laid-out line sets both bounds and later lines only widen them. The height is the
    // largest bottom. Example: lines spanning 0 to 120 and 0 to 200 give a width of 200.
    const bool first = m_TextRight <= m_TextLeft;
    m_TextLeft = first ? int32_t(rect.left) : std::min(m_TextLeft, int32_t(rect.left));
    m_TextRight = first ? int32_t(rect.right) : std::max(m_TextRight, int32_t(rect.right));
    m_TextHeight = std::max(m_TextHeight, int32_t(rect.bottom));
}

void ItemInfoGui::Render()
{
    // Without an item even the frame and children are skipped.
    if (!m_Item.Get())
        return;
    int32_t offset[2] = {0, 0};
    // The text is rebuilt before positioning, so ClampToScreen works with the size BuildText just
    // set.
    BuildText(offset);
    SetPos(m_Anchor[0], m_Anchor[1]);
    ClampToScreen();
    DXC_GuiTexFieldScaleable::Render();
    if (!gfx)
        return;
    int32_t x, y;
    GetAbsPos(x, y);
    gfx->RenderTextBlock(x + offset[0], y + offset[1], 0.0f, 0.0f, m_Text);
}
