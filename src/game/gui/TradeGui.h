// TradeGui: the window in which the player trades with a merchant. The merchant's stock shows in
// a sorted grid under four category buttons that open like an accordion; the player's items are
// in the window's three slots and its grid; four figures show the player's gold now and after the
// trade and the two running totals. Buying and selling themselves belong to the item windows and
// the controller. On the dedicated server it is made and never opened.
#pragma once
#include "base/SmartPtr.h"
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiText.h"
#include "game/gui/GameGuiField.h"
#include "game/gui/InventoryGui.h"
#include "game/gui/InventoryGuiEx.h"
#include "game/gui/ItemHolderGui.h"

#include <cstdint>

class CreatureObj;
class Inventory;
class ItemBase;

class TradeGui : public GameGuiField, public DXC_GuiTexFieldEx {
public:
    static constexpr int32_t kSlots = 3;
    static constexpr int32_t kCategories = 4;
    static constexpr int32_t kTexts = 12;
    // The stock area's origin: the category buttons stand 4 pixels left of it.
    static constexpr int32_t kStockX = 506;
    static constexpr int32_t kStockY = 93;
    static constexpr int32_t kButtonX = kStockX - 4;
    // The texts that show the four figures, in the order the frame fills them.
    enum Figure : int32_t { kGoldAfterTrade = 8, kGold, kBuyTotal, kSellTotal };

    // Set while the window is open; the controller reads it.
    static inline uint8_t s_TradeWindowOpen = 0;

    explicit TradeGui(bool createChildren = true);

    // Refused while an item hangs on the mouse cursor; otherwise the trade-open flag follows.
    void SetOpenState(bool open) override;
    // The categories, the figures, then the frame.
    void Render() override;

    // Starts a trade with the merchant: its inventory becomes the stock, the totals start at 0.
    void Open(WorldElem* partner);
    WorldElem* GetPartner() const { return m_Partner.Get(); }
    // Ends a trade; the flag tells whether the goods on the table stay (the trade's contents come
    // with the window).
    void Close(int32_t keepGoods);

    // The player character (none clears the links): its inventory in the grid, its equipment
    // 0, 1 and 2 in the slots, whose inventories it then owns.
    void SetCharacter(CreatureObj* creature);

    // From y = 93 each button takes its open or closed height; the stock grid goes under the
    // last one switched on, which becomes the open category; then the stock is refilled.
    void LayoutCategories();

    void SetButtonHeights(int32_t closed, int32_t open)
    {
        m_ClosedHeight = closed;
        m_OpenHeight = open;
    }
    int32_t GetOpenCategory() const { return m_OpenCategory; }
    void AddToTotals(int32_t bought, int32_t sold)
    {
        m_BuyTotal += bought;
        m_SellTotal += sold;
    }
    int32_t GetBuyTotal() const { return m_BuyTotal; }
    int32_t GetSellTotal() const { return m_SellTotal; }

    DXC_GuiTexButton& GetCategoryButton(int32_t index) { return m_Categories[index]; }
    InventoryGuiEx& GetStock() { return m_Stock; }
    InventoryGui& GetGrid() { return m_Grid; }
    ItemHolderGui& GetSlot(int32_t index) { return m_Slots[index]; }
    DXC_GuiText& GetText(int32_t index) { return m_Texts[index]; }

    // The stock filter of the categories: weapons, armour, socket items, everything else.
    static bool IsInCategory(ItemBase* item, int32_t category);

private:
    ItemHolderGui m_Slots[kSlots];
    InventoryGui m_Grid;
    InventoryGuiEx m_Stock;
    DXC_GuiTexField m_Panel;
    DXC_GuiText m_Texts[kTexts];
    DXC_GuiTexButton m_Categories[kCategories];
    int32_t m_ClosedHeight = 24;
    int32_t m_OpenHeight = 24;
    int32_t m_OpenCategory = 0;
    int32_t m_BuyTotal = 0;
    int32_t m_SellTotal = 0;
    SmartPtr<WorldElem> m_Partner;
    SmartPtr<Inventory> m_PartnerInventory;
};
