// InventoryGui: an inventory grid, in which items cover rectangles of cells: it draws them (not
// money), shows the item under the mouse in the information box, uses an item on a right press,
// picks one up (a merchant's stock gives a copy; scrap mode scraps it) on a left press, and takes
// the carried item on a left press: dropped on a free place, stacked, swapped, socketed, bought
// or sold. Its inventory must have a grid.
#pragma once
#include "game/gui/GameGuiField.h"
#include "game/gui/ItemDragBase.h"

#include <cstdint>

class ItemBase;

class InventoryGui : public GameGuiField, public ItemDragBase {
public:
    static constexpr int32_t kScrapCursor = 3;

    explicit InventoryGui(bool createChildren = true);

    void OnOpenChanged(bool open) override;
    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;
    void Render() override;

    // Where a carried item with its footprint centred on (x, y) would go; false outside the grid.
    bool GetDropCell(const ItemBase& item, int32_t x, int32_t y, int32_t& column, int32_t& row) const;

private:
    void UseAt(int32_t x, int32_t y);
    void PickUpAt(int32_t x, int32_t y);
    void Scrap(int32_t position, ItemBase* item);
    void DropCarried(int32_t x, int32_t y);
    // Adds the item, placed at the cell when it takes an entry of its own; false when nothing
    // took it (the item is then laid on the ground at the owner).
    bool AddAtCell(ItemBase* item, int32_t cell);
    bool CanOwnerTake(ItemBase& item);
    bool IsShiftHeld() const;
};
