// ItemDragBase: what item slots and inventory grids share: the linked inventory, the trade
// settings of the place (a player's own inventory or a merchant's stock), the cell geometry of
// the grid, the drawing of one item and the payment when an item crosses between two characters.
// An item on the mouse is never a bare pointer: it sits in the controller's cursor inventory and
// the GUI manager's drag object "EquipmentItem" is the record naming it (GetCarriedItem).
#pragma once
#include "base/SmartPtr.h"
#include "engine/gui/DXC_GuiField.h"
#include "world/Inventory.h"

#include <cstdint>

class ItemBase;
class SciFiGameCtrl;
class WorldElem;

// The item carried on the cursor: null unless the drag object is named exactly "EquipmentItem"
// and its record names an item.
ItemBase* GetCarriedItem();

class ItemDragBase : public virtual DXC_GuiField {
public:
    using MoneyChangedCallback = void (*)(int32_t amount, int32_t user);
    // 1 allows the right press to use the item at the index.
    using UseVetoCallback = int32_t (*)(ItemDragBase* field, int32_t index, int32_t user);
    static constexpr int32_t kOwnInventory = 0;
    static constexpr int32_t kMerchantStock = 1;  // taken: copies; dropped on: sold
    static constexpr int32_t kWholeStack = -1;
    static constexpr uint8_t kCarriedAlpha = 200;
    // The blend mode the item drawing leaves behind.
    static constexpr int32_t kRestoredBlendMode = 9;

    // No GUI item action while the owner is dead.
    static bool IsBlockedOwner(WorldElem* owner);

    // Set by a button of the game's GUI: the next left press on a grid item scraps it.
    static inline uint8_t s_ScrapMode = 0;

    ItemDragBase();

    // Closing releases the cursor when nothing is carried.
    void OnOpenChanged(bool open) override;

    void SetInventory(Inventory* inventory) { m_Inventory = inventory; }
    Inventory* GetInventory() const { return m_Inventory.Get(); }
    void SetTradeMode(int32_t mode) { m_TradeMode = mode; }
    int32_t GetTradeMode() const { return m_TradeMode; }
    void SetShowPrice(bool show, float factor)
    {
        m_ShowPrice = show ? 1 : 0;
        m_PriceFactor = factor;
    }
    void SetMoneyChangedCallback(MoneyChangedCallback callback, int32_t user)
    {
        m_MoneyChanged = callback;
        m_MoneyUser = user;
    }
    void SetUseVeto(UseVetoCallback callback, int32_t user)
    {
        m_UseVeto = callback;
        m_UseVetoUser = user;
    }
    void SetAcceptDrop(bool accept) { m_AcceptDrop = accept ? 1 : 0; }
    void SetInteractive(bool interactive) { m_Interactive = interactive ? 1 : 0; }
    int32_t GetHoveredIndex() const { return m_HoveredIndex; }

    // Field size over grid size; (0, 0) without an inventory or grid.
    void GetCellSize(float& width, float& height) const;
    // The cell under (x, y), relative to the field; false when the inventory blocks it without an
    // item there (outside the grid, refused by its cell filter).
    bool GetCellAt(int32_t x, int32_t y, int32_t& column, int32_t& row) const;
    // The first item (in list order) covering the cell; -1 when none.
    int32_t GetItemIndexAt(int32_t column, int32_t row) const;
    // Asks the controller for the carried item; while one is carried the drag goes on. Otherwise,
    // or with take (the caller has taken the item over, out of the cursor inventory), the drag
    // icon and object go and the hovered index becomes -1.
    void ReleaseCursor(bool take);
    // The item's icon in the rectangle, keeping its aspect, mirrored when the item says so, in its
    // tint; the carried item at alpha 200. Sockets: the overlay and the socketed items' pictures;
    // counts of stackable items at the top right.
    void DrawItem(ItemBase* item, int32_t left, int32_t top, int32_t right, int32_t bottom, bool showCount,
                  bool showSockets, uint8_t alpha);

    // Trade between this field's inventory owner and the source creature of an item coming from a
    // place of the source mode; count -1 is the item's stack.
    int32_t GetTradePrice(ItemBase* item, int32_t sourceMode, WorldElem* source, int32_t count) const;
    bool CanAfford(ItemBase* item, int32_t sourceMode, WorldElem* source, int32_t extraMoney, int32_t count) const;
    // Pays; false, nothing changed, when the owner of a mode-0 field lacks the gold.
    bool PayForItem(ItemBase* item, int32_t sourceMode, WorldElem* source, int32_t count);

protected:
    static SciFiGameCtrl* Ctrl();
    static void PlayGuiSound(const char* name);
    WorldElem* GetOwner() const { return m_Inventory.Get() ? m_Inventory.Get()->GetOwner() : nullptr; }
    // Whether the trade between the source and this field is free: no owner, no source, or no
    // merchant on either side.
    bool IsFreeTrade(int32_t sourceMode, WorldElem* source) const;
    // Shown in the controller's item information box with this field's trade settings.
    void ShowItemInfo(ItemBase* item, int32_t x, int32_t y);

    int32_t m_TradeMode = kOwnInventory;
    uint8_t m_ShowPrice = 0;
    float m_PriceFactor = 1.0f;
    SmartPtr<Inventory> m_Inventory;
    MoneyChangedCallback m_MoneyChanged = nullptr;
    int32_t m_MoneyUser = 0;
    UseVetoCallback m_UseVeto = nullptr;
    int32_t m_UseVetoUser = 0;
    uint8_t m_AcceptDrop = 1;
    uint8_t m_Interactive = 1;
    int32_t m_HoveredIndex = -1;
};
