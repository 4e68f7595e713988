// InventoryGui: the grid's drawing, the use and pick-up of its items, scrapping, and the carried
// item dropped on it: placed, stacked, swapped, socketed, bought or sold.
#include "game/gui/InventoryGui.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/InputState.h"
#include "game/objects/CreatureObj.h"
#include "game/objects/ItemBase.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "world/ItemDragRecord.h"

#include <algorithm>
#include <memory>

namespace {

// The scrap loot level is GetMonsterLevel(0.5) plus 2, so a monster level of 10 gives loot level
// 12.
constexpr float kScrapLevelFraction = 0.5f;
constexpr int32_t kScrapLevelBonus = 2;
// This is the share of the scrapped item's raw value that "it_scrap" loot gains, truncated: a raw
// value of 155 adds int(139.5) = 139.
constexpr float kScrapValueShare = 0.9f;

// Only equipment types 0 to 2 and 200 to 202 can be scrapped; in scrap mode a left press on any
// other item falls through to the normal pick-up.
bool IsScrappable(int32_t type) { return (type >= 0 && type <= 2) || (type >= 200 && type <= 202); }

// Returns a fresh object of the item's own class with its data copied, or null when CreateNew
// gives none; the caller owns the copy.
ItemBase* CopyOf(const ItemBase& item)
{
    ItemBase* copy = item.CreateNew();
    if (copy)
        item.CopyTo(copy);
    return copy;
}

}  // namespace

InventoryGui::InventoryGui(bool createChildren) : GameGuiField("InventoryGui", createChildren)
{
    SetName("InventoryGui");
}

// Before the base reacts to closing, the drag is offered back through ReleaseCursor(false), and an
// item still in the controller's cursor keeps its drag.
void InventoryGui::OnOpenChanged(bool open)
{
    if (!open)
        ReleaseCursor(false);
    DXC_GuiField::OnOpenChanged(open);
}

bool InventoryGui::IsShiftHeld() const
{
    // The manager's input state is preferred, and g_InputState stands in when there is no manager
    // or it has none; either shift key counts.
    const InputState* keys = manager && manager->GetInputState() ? manager->GetInputState() : &g_InputState;
    return keys->IsKeyDown(InputState::kLeftShift) || keys->IsKeyDown(InputState::kRightShift);
}

// Checks whether at least one unit fits. The creature's carry limit decides only when this grid
// shows that creature's own inventory; otherwise the inventory's addable count decides.
bool InventoryGui::CanOwnerTake(ItemBase& item)
{
    WorldElem* owner = GetOwner();
    auto* creature = owner && owner->IsCreature() ? dynamic_cast<CreatureObj*>(owner) : nullptr;
    if (creature && creature->m_Inventory == GetInventory())
        return creature->GetCarryLimit(item) >= 1;
    return GetInventory()->GetAddableCount(item) >= 1;
}

DXC_GuiField* InventoryGui::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    WorldElem* owner = GetOwner();
    // A press acts only with a controller, an interactive field, an owner that is not a dead
    // creature and a gridded inventory. The event is passed to the base afterwards either way.
    if (Ctrl() && m_Interactive && event == kMousePressed && owner && !IsBlockedOwner(owner) && GetInventory() &&
        GetInventory()->HasGrid()) {
        if (button == 1) {
            UseAt(x, y);
        } else if (button == 0) {
            if (GetCarriedItem())
                DropCarried(x, y);
            else
                PickUpAt(x, y);
            s_ScrapMode = 0;  // any left press on a grid ends it
        }
    }
    return DXC_GuiField::OnMouse(button, event, x, y);
}

void InventoryGui::UseAt(int32_t x, int32_t y)
{
    int32_t column = 0, row = 0;
    if (!GetCellAt(x, y, column, row))
        return;
    const int32_t position = GetItemIndexAt(column, row);
    auto* item = position >= 0 ? dynamic_cast<ItemBase*>(GetInventory()->GetItem(position)) : nullptr;
    if (!item)
        return;
    // With a veto set, only a return of exactly 1 lets the use go ahead; any other value cancels
    // it silently.
    if (m_UseVeto && m_UseVeto(this, position, m_UseVetoUser) != 1)
        return;
    Ctrl()->UseItemByMainChar(item, 0);
    PlayGuiSound("gui_use_object");
}

void InventoryGui::PickUpAt(int32_t x, int32_t y)
{
    int32_t column = 0, row = 0;
    if (!GetCellAt(x, y, column, row))
        return;
    Inventory* inventory = GetInventory();
    const int32_t position = GetItemIndexAt(column, row);
    auto* item = position >= 0 ? dynamic_cast<ItemBase*>(inventory->GetItem(position)) : nullptr;
    if (!item)
        return;
    // Scrap mode is read here before OnMouse clears it after this call, so this press scraps and
    // the next press is normal again.
    if (s_ScrapMode && IsScrappable(item->m_EquipmentType)) {
        Scrap(position, item);
        return;
    }
    // In an own inventory the real item goes onto the cursor from its position, while a merchant's
    // grid lends a copy below.
    if (m_TradeMode == kOwnInventory) {
        Ctrl()->TakeItemToCursor(inventory, position, m_TradeMode);
        return;
    }
    WorldElem* owner = GetOwner();
    ItemBase* copy = CopyOf(*item);  // the stock keeps its item
    // The copy is deleted when the controller refuses it, and the owner is passed only when it is
    // a creature.
    if (copy && !Ctrl()->PickUpToCursor(copy, m_TradeMode, owner && owner->IsCreature() ? owner : nullptr))
        delete copy;
}

void InventoryGui::Scrap(int32_t position, ItemBase* item)
{
    SciFiGameCtrl* ctrl = Ctrl();
    Inventory* inventory = GetInventory();
    WorldElem* owner = GetOwner();
    // The cell is saved before removal so that, when no loot comes, the item returns exactly where
    // it lay.
    const int32_t cell = item->m_GridPos;
    inventory->RemoveItem(position, -1, false);
    PlayGuiSound("gui_scrap_object");
    ItemBase* loot = nullptr;
    if (ctrl->GetTreasureLists().Find(String("Scrapping"))) {  // a game without the list scraps nothing
        const float level = float(ctrl->GetMonsterLevel(kScrapLevelFraction) + kScrapLevelBonus);
        loot = ctrl->DropTreasure(*owner, 1.0f, "Scrapping", level, -1.0f, 0.0f, true, -1, -1, -1.0f);
    }
    // Without loot the scrap is undone: the item, already out of the inventory, is re-added at its
    // old cell.
    if (!loot) {
        AddAtCell(item, cell);
        return;
    }
    // Only loot described as "it_scrap" gains 90 percent of the scrapped item's raw value. The
    // scrapped item is then deleted, since it is no longer in the inventory.
    if (loot->m_Desc == "it_scrap")
        loot->m_Value.AddValue(float(int32_t(kScrapValueShare * item->m_Value.GetRawValue())));
    delete item;
}

bool InventoryGui::AddAtCell(ItemBase* item, int32_t cell)
{
    // AddItem may merge the item into another stack, so alive is read afterwards and the item
    // pointer is used only while alive still holds it.
    SmartPtr<ItemBase> alive(item);
    Inventory* inventory = GetInventory();
    const int32_t slot = inventory->AddItem(item);
    if (slot < 0) {
        if (alive.Get()) {  // no room left: laid on the ground at the owner rather than lost
            Ctrl()->DropItem(item, 0.0f, GetOwner());
            delete item;
        }
        return false;
    }
    // The cell is set only when the slot holds this very object; an item merged into an existing
    // stack leaves that stack's cell unchanged.
    if (alive.Get() && inventory->GetItemBySlot(slot) == item)
        item->m_GridPos = cell;
    return true;
}

bool InventoryGui::GetDropCell(const ItemBase& item, int32_t x, int32_t y, int32_t& column, int32_t& row) const
{
    float cellWidth, cellHeight;
    GetCellSize(cellWidth, cellHeight);
    const int32_t width = right - left, height = bottom - top;
    // The point moves from the footprint's centre to the centre of its top-left cell. With
    // 40-pixel cells, a 2 by 3 item at (100, 130) gives px = 100 - 40 + 20 = 80 and py = 130 - 60
    // + 20 = 90, which is cell (2, 2).
    int32_t px = int32_t(float(x) - float(item.m_DimX) * cellWidth / 2.0f + cellWidth / 2.0f);
    int32_t py = int32_t(float(y) - float(item.m_DimY) * cellHeight / 2.0f + cellHeight / 2.0f);
    // A footprint hanging over the left or top edge is held at pixel 0, so it still lands in the
    // first column or row.
    px = std::max(px, 0);
    py = std::max(py, 0);
    // Only a point beyond the field by at least the footprint's own width or height is pulled back
    // to the last pixel; nearer points go to GetCellAt as they are.
    if (float(px) - float(item.m_DimX) * cellWidth >= float(width))
        px = width - 1;
    if (float(py) - float(item.m_DimY) * cellHeight >= float(height))
        py = height - 1;
    return GetCellAt(px, py, column, row);
}

void InventoryGui::DropCarried(int32_t x, int32_t y)
{
    SciFiGameCtrl* ctrl = Ctrl();
    // The record is cast without checking its name, because this method is reached only when
    // GetCarriedItem found an item, and that requires the name to match.
    const auto* record = static_cast<const ItemDragRecord*>(g_GuiManager->GetDragObject());
    ItemBase* item = GetCarriedItem();
    Inventory* inventory = GetInventory();
    Inventory* from = record->inventory.Get();
    if (!from) {
        ReleaseCursor(false);
        PlayGuiSound("GuiError");
        return;
    }
    // Dropping onto the item's own inventory only ends the drag; moves within one grid are not
    // made here.
    if (from == inventory) {
        ReleaseCursor(false);
        return;
    }
    int32_t column = 0, row = 0;
    if (!GetDropCell(*item, x, y, column, row)) {
        ReleaseCursor(false);
        PlayGuiSound("GuiError");
        return;
    }
    const int32_t sourceMode = record->tradeMode;
    WorldElem* source = record->source.Get();
    WorldElem* owner = GetOwner();
    // Shift reverses the default. Between two characters a plain drop moves one unit and shift
    // moves the whole stack; within one character a plain drop moves the stack and shift moves one
    // unit.
    const bool split = IsShiftHeld() != (source != owner);
    const int32_t cell = inventory->GetGridIndex(column, row);

    // A merchant grid never stores what is dropped on it: the carried item is paid for, one unit
    // or the stack, and then leaves the cursor.
    if (m_TradeMode == kMerchantStock) {  // selling
        if (item->IsKeyOrQuestItem()) {
            PlayGuiSound("GuiError");
        } else if (source == owner) {
            ctrl->DropDraggedObject();  // the stock's own copy
        } else if (split) {
            // A split sale pays for one unit and decrements the carried count, and the cursor
            // empties only when the last unit goes, so selling 3 units takes three presses.
            if (PayForItem(item, sourceMode, source, 1) && --item->m_Count <= 0)
                ctrl->DropDraggedObject();
        } else if (PayForItem(item, sourceMode, source, kWholeStack)) {
            ctrl->DropDraggedObject();
        }
        return;
    }

    // The carried item is passed as the one to ignore, so its own footprint does not block its
    // place.
    if (inventory->CanPlaceAt(*item, column, row, item)) {
        // Here one unit must be affordable; if not, the carry ends at once with the error sound.
        if (!CanAfford(item, sourceMode, source, 0, 1)) {
            ctrl->DropDraggedObject();
            PlayGuiSound("GuiError");
            return;
        }
        // A split places a paid one-unit copy, and the carried stack loses a unit only when
        // AddAtCell reports that the copy was taken.
        if (split && item->m_Count > 1) {
            if (CanOwnerTake(*item) && PayForItem(item, sourceMode, source, 1)) {
                ItemBase* unit = CopyOf(*item);
                unit->m_Count = 1;
                if (AddAtCell(unit, cell))
                    item->m_Count--;
            }
            return;
        }
        if (!CanOwnerTake(*item) || !PayForItem(item, sourceMode, source, kWholeStack))
            return;
        // MoveItem may merge and dispose of the item, so alive guards the cell assignment.
        // ReleaseCursor then keeps the drag if part of the item is still carried.
        SmartPtr<ItemBase> alive(item);
        if (!ctrl->MoveItem(item, from, inventory, -2, false, true))
            return;
        if (alive.Get() && inventory->FindItem(item) >= 0)
            item->m_GridPos = cell;
        ReleaseCursor(false);
        return;
    }

    // The footprint overlaps: the first item under it (columns outer, rows inner) is the other.
    int32_t other = -1;
    bool third = false;
    // Columns are scanned as the outer loop and rows as the inner one, with the carried item
    // ignored; third records a second, different item under the footprint.
    for (int32_t i = 0; i < item->m_DimX; i++)
        for (int32_t j = 0; j < item->m_DimY; j++) {
            int32_t position = -1;
            inventory->QueryCell(column + i, row + j, &position, item, nullptr);
            if (position < 0)
                continue;
            if (other < 0)
                other = position;
            else if (position != other)
                third = true;
        }
    // Unlike the free-place case, the whole stack must be affordable here.
    if (!CanAfford(item, sourceMode, source, 0, kWholeStack)) {
        ctrl->DropDraggedObject();
        return;
    }
    auto* target = other >= 0 ? dynamic_cast<ItemBase*>(inventory->GetItem(other)) : nullptr;
    if (!target)
        return;
    // Socketing is tried before the third-item check, so an item can go into the first item found
    // even when the footprint covers two items.
    if (ctrl->CanInsertIntoSocket(item, target)) {
        if (PayForItem(item, sourceMode, source, kWholeStack)) {
            ctrl->ApplyItemToSocket(item, target);
            ReleaseCursor(true);
        }
        return;
    }
    // With two or more items under the footprint nothing happens, and the item stays carried.
    if (third)
        return;

    // A target takes units only if it is of the same kind and below its pile limit; a full stack
    // of the same kind is swapped instead.
    const bool stackable = target->IsSameKind(*item) && target->m_Count < target->m_Pile;
    if (split && item->m_Count > 1) {
        if (!stackable || !CanOwnerTake(*item)) {
            PlayGuiSound("GuiError");
            return;
        }
        if (PayForItem(item, sourceMode, source, 1)) {
            ItemBase* unit = CopyOf(*item);
            unit->m_Count = 1;
            if (AddAtCell(unit, cell))
                item->m_Count--;
        }
        return;
    }
    ItemBase* lifted = nullptr;
    const int32_t liftedCell = target->m_GridPos;
    // For a swap the target is taken out first, so the carried footprint can be checked again
    // against the emptied cells.
    if (!stackable) {
        inventory->RemoveItem(other, -1, false);
        lifted = target;
    }
    bool moved = false;
    if ((stackable || inventory->CanPlaceAt(*item, column, row, item)) && CanOwnerTake(*item) &&
        PayForItem(item, sourceMode, source, kWholeStack)) {
        SmartPtr<ItemBase> alive(item);
        if (ctrl->MoveItem(item, from, inventory, -2, false, true)) {
            moved = true;
            if (!stackable && alive.Get() && inventory->FindItem(item) >= 0)
                item->m_GridPos = cell;
            ItemBase* rest = ctrl->TakeDraggedItem(true);  // what the stack did not take
            ReleaseCursor(false);
            // After a merge the leftover stays in hand: dropping 7 onto a stack of 18 of 20 leaves
            // 5 carried. After a swap the lifted item takes the cursor, and any leftover of the
            // carried item returns to the inventory.
            ItemBase* next = stackable ? rest : lifted;
            if (rest && rest != next)
                AddAtCell(rest, -1);
            // If the cursor refuses the next item, it goes back into the inventory: the lifted
            // item to its old cell, a leftover anywhere.
            if (next && !ctrl->PickUpToCursor(next, kOwnInventory, owner))
                AddAtCell(next, next == lifted ? liftedCell : -1);
        }
    }
    // A swap that fails for lack of room, carry limit or gold puts the lifted item back at its old
    // cell.
    if (!moved && lifted)
        AddAtCell(lifted, liftedCell);
}

void InventoryGui::Render()
{
    Inventory* inventory = GetInventory();
    if (!inventory)
        return;
    SciFiGameCtrl* ctrl = Ctrl();
    WorldElem* owner = GetOwner();
    // While the owner is a dead creature, every frame drops the carried item and ends scrap mode;
    // otherwise scrap mode shows its cursor whenever this grid draws.
    if (IsBlockedOwner(owner)) {
        if (ctrl && GetCarriedItem())
            ctrl->DropDraggedItem();
        s_ScrapMode = 0;
    } else if (s_ScrapMode && manager) {
        manager->SetCursorType(kScrapCursor);
    }
    // A gridless inventory is reported to both the controller and the field on each frame, yet
    // drawing goes on.
    if (!inventory->HasGrid()) {
        if (g_GameCtrl)
            g_GameCtrl->Error("None-Diablo-style inventories not allowed!");
        Error("None-Diablo-style inventories not allowed!");
    }
    int32_t abs[4];
    GetAbsRect(abs[0], abs[1], abs[2], abs[3]);
    if (manager) {
        int32_t mx = 0, my = 0, column = 0, row = 0;
        GetMouseOffset(mx, my);
        // Hover is looked up only with the mouse inside the field; elsewhere and on empty cells
        // m_HoveredIndex becomes -1.
        const bool inside = mx >= 0 && my >= 0 && mx < right - left && my < bottom - top;
        const int32_t position = inside && GetCellAt(mx, my, column, row) ? GetItemIndexAt(column, row) : -1;
        m_HoveredIndex = position;
        if (auto* hovered = position >= 0 ? dynamic_cast<ItemBase*>(inventory->GetItem(position)) : nullptr)
            ShowItemInfo(hovered, abs[0] + mx, abs[1] + my);
    }
    float cellWidth, cellHeight;
    GetCellSize(cellWidth, cellHeight);
    for (int32_t position = 0; position < inventory->GetCount(); position++) {
        auto* item = dynamic_cast<ItemBase*>(inventory->GetItem(position));
        if (!item || item->GetMoneyValue() >= 1 || !item->m_Picture)
            continue;  // money is counted, not shown
        int32_t column = 0, row = 0;
        inventory->GetGridCell(*item, column, row);
        // For column 1 of a 2-wide item with 40-pixel cells, the centre is abs left + (1 + 1) * 40
        // = 80 pixels in.
        const float centreX = float(abs[0]) + (float(column) + float(item->m_DimX) / 2.0f) * cellWidth;
        const float centreY = float(abs[1]) + (float(row) + float(item->m_DimY) / 2.0f) * cellHeight;
        float width = 0.0f, height = 0.0f;
        item->m_Picture->GetDrawSize(width, height);
        // The picture keeps its own draw size centred on the footprint and may overhang the cells,
        // so DrawItem's fit scale stays close to 1.
        const int32_t l = int32_t(centreX - width / 2.0f), t = int32_t(centreY - height / 2.0f);
        DrawItem(item, l, t, l + int32_t(width), t + int32_t(height), true, true, 255);
    }
    // The mode is set after the loop even when no item was drawn, before the base draws the
    // children on top.
    if (gfx && gfx->HasDevice())
        gfx->SetBlendMode(kRestoredBlendMode, 255, 0);
    DXC_GuiField::Render();
}
