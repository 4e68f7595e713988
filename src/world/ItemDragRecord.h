// ItemDragRecord: the record that the game's windows attach to the mouse cursor while the player
// carries an item (the GUI manager's drag object named "EquipmentItem"). The item itself sits in
// the controller's one-slot cursor inventory; the record says where: that inventory, the item's
// position in it, the trade mode of the place it was taken from and the creature it came from.
// The world reads it to cancel a drag whose source creature is deleted.
#pragma once
#include "base/SmartPtr.h"
#include "world/Inventory.h"

#include <cstdint>

class WorldElem;

struct ItemDragRecord {
    static constexpr const char* kDragName = "EquipmentItem";

    SmartPtr<Inventory> inventory;  // the cursor inventory holding the item
    int32_t index = 0;              // the item's position in it
    int32_t tradeMode = 0;          // of the place it was taken from: 0 own, 1 a merchant's stock
    SmartPtr<WorldElem> source;     // the creature it was taken from; weak: a merchant may go

    // The item the record names, null when the inventory is gone or the position is empty.
    InventoryItem* GetItem() const
    {
        Inventory* holder = inventory.Get();
        return holder ? holder->GetItem(index) : nullptr;
    }
};
