// ItemInfoGui: the framed box that describes one item when the mouse rests on it (in an
// inventory, in a trade, on the ground): the item and the creature whose view of it is shown,
// whether it is shown in a trade and at which price factor, and the lines of its text, rebuilt
// every time it is drawn. The server builds the box and never draws it.
// ItemInfoGui.cpp holds the data and the text functions; ItemInfoText.cpp builds the text.
#pragma once
#include "base/SmartPtr.h"
#include "base/String.h"
#include "engine/gfx/DXC_PrintfContainer.h"
#include "engine/gui/DXC_GuiTexFieldScaleable.h"
#include "game/gui/GameGuiField.h"
#include "game/objects/ItemBase.h"

#include <cstdint>
#include <vector>

class DXC_Font;

// The colour code that opens an ability line: class 0 "|cFFF", 1 "|c57A", 2 "|c370"; another is
// warned of and gives an empty code.
wString GetItemAbilityColor(int32_t abilityClass);
// The signed percentage of a fraction: "%+i" of the rounded percentage, "%+.1f" when that is 0.
// The text lives until the next call.
const char16_t* FormatBonusPercent(float fraction);
// Colour codes of the text: "|C" and the red, green and blue bytes in upper-case hexadecimal.
wString FormatHexByte(uint8_t value);
wString FormatColourCode(uint32_t colour);
// The tier's colour code from the game's tier colours; an index outside takes entry 0, none at
// all gives "|CF0CF41".
wString GetItemTierColour(int32_t tier);

class ItemInfoGui : public GameGuiField, public DXC_GuiTexFieldScaleable {
public:
    static constexpr int32_t kMaxLines = 64;
    static constexpr int32_t kLineUnits = 8192;  // a formatted line is cut to 8191 characters
    static constexpr int32_t kMinWidth = 256;
    static constexpr int32_t kMargin = 30;  // around the text, both ways together

    explicit ItemInfoGui(bool createChildren = true);

    // A new item always forgets the owner, even when it is the same item.
    void SetItem(ItemBase* item, bool trading, bool showPrice, float priceFactor);
    void SetOwner(WorldElem* owner) { m_Owner = owner; }
    void SetAnchor(int32_t x, int32_t y)
    {
        m_Anchor[0] = x;
        m_Anchor[1] = y;
    }
    ItemBase* GetItem() const { return m_Item.Get(); }
    WorldElem* GetOwner() const { return m_Owner.Get(); }
    bool IsTrading() const { return m_Trading != 0; }
    bool ShowsPrice() const { return m_ShowPrice != 0; }
    float GetPriceFactor() const { return m_PriceFactor; }
    void SetTextStyle(DXC_Font* font, uint32_t colour)
    {
        m_Font = font;
        m_Colour = colour;
    }

    // Does nothing once the box holds its most lines; a text reaching 8191 characters is warned
    // of ("Text too long:%s") and cut.
    void AddLine(const char16_t* format, ...);
    int32_t GetLineCount() const { return m_LineCount; }
    int32_t GetTextWidth() const { return m_TextRight - m_TextLeft; }
    const std::vector<wString>& GetLines() const { return m_Lines; }

    // The current item's text into the box, which takes the text's size plus the margin (at
    // least 256 wide); offset: where the text starts inside the box.
    void BuildText(int32_t offset[2]);
    // Without an item nothing; else the text, the box at the anchor kept on the screen, the frame
    // and children, then the text.
    void Render() override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldScaleable::SetSize(width, height); }

private:
    void ClearText();
    void AddAbilityLine(const ItemAbility& ability, const wString& colour, float armourFactor);

    SmartPtr<ItemBase> m_Item;
    SmartPtr<WorldElem> m_Owner;
    uint8_t m_Trading = 0;
    uint8_t m_ShowPrice = 0;
    float m_PriceFactor = 1.0f;
    int32_t m_Anchor[2] = {0, 0};
    DXC_Font* m_Font = nullptr;  // null: the GUI's default font
    uint32_t m_Colour = 0xFFFFFFFFu;
    PrintfTextBlock m_Text;       // laid out where a graphics object exists
    std::vector<wString> m_Lines;  // the same lines as formatted
    int32_t m_MaxLines = kMaxLines;
    int32_t m_LineCount = 0;
    int32_t m_TextLeft = 0;  // the bounds of the lines laid out
    int32_t m_TextRight = 0;
    int32_t m_TextHeight = 0;
};
