// ItemHolderGui: one item slot (an equipment slot, a trade slot): it shows the one item of its
// linked inventory, or a placeholder picture while empty, uses the item on a right press and
// takes the carried item on a left press when the item's type fits the slot and the owner may
// use it; a socket item goes into a free socket of the slot's item. The controller's own holder
// keeps an item taken out of an inventory in a slot inventory of its own.
#pragma once
#include "engine/gfx/DXC_Texture.h"
#include "game/gui/GameGuiField.h"
#include "game/gui/ItemDragBase.h"
#include "world/Inventory.h"
#include "world/InventoryItem.h"

#include <cstdint>

class ItemBase;

class ItemHolderGui : public GameGuiField, public ItemDragBase {
public:
    static constexpr int32_t kAnyType = 100;
    static constexpr uint8_t kPlaceholderAlpha = 127;

    explicit ItemHolderGui(bool createChildren = true);

    // Also forgets the hovered index.
    void SetInventory(Inventory* inventory)
    {
        ItemDragBase::SetInventory(inventory);
        m_HoveredIndex = -1;
    }
    void SetPlaceholder(const DXC_Texture* picture);
    // The area inside the slot the item is drawn in, relative to the slot; used while its width
    // is above 0.
    void SetInset(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        m_Inset[0] = left;
        m_Inset[1] = top;
        m_Inset[2] = right;
        m_Inset[3] = bottom;
    }
    void SetSlotType(int32_t type) { m_SlotType = type; }
    int32_t GetSlotType() const { return m_SlotType; }
    // Written into an item dropped in (its equipped-slot byte); -1: none.
    void SetSlotNumber(int32_t number) { m_SlotNumber = number; }
    void SetShowCount(bool show) { m_ShowCount = show ? 1 : 0; }
    // The item in the slot: the first of its inventory.
    ItemBase* GetSlotItem() const;

    // The controller's item holder: the window owns the item from now on in its own slot
    // inventory, which it links; one it held before is destroyed. owner is the creature the item
    // came from, or none.
    void HoldItem(InventoryItem* item, WorldElem* owner, int32_t value);
    InventoryItem* GetHeldItem() { return m_OwnInventory.GetItem(0); }
    int32_t GetHeldValue() const { return m_Value; }

    void OnOpenChanged(bool open) override;
    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;
    void Render() override;

private:
    // A left press while an item is carried.
    void DropCarried();

    DXC_Texture m_Placeholder;
    int32_t m_Inset[4] = {0, 0, 0, 0};
    int32_t m_SlotType = -1;
    int32_t m_SlotNumber = -1;
    uint8_t m_ShowCount = 0;
    int32_t m_Settings[4] = {9, 0, 0, 1};  // set by the slot's owners
    Inventory m_OwnInventory;
    int32_t m_Value = 0;
};
