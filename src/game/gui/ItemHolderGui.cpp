// ItemHolderGui: the slot's item, its drawing, the use by a right press and the carried item
// taken in, swapped, paid for or socketed by a left press.
#include "game/gui/ItemHolderGui.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "game/objects/CreatureObj.h"
#include "game/objects/ItemBase.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "world/ItemDragRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives the drag manager's drag object as an ItemDragRecord only while GetCarriedItem reports an
// item; otherwise it gives null, so callers must test it before reading its inventory, source or
// trade mode.
const ItemDragRecord* CarriedRecord()
{
    return GetCarriedItem() ? static_cast<const ItemDragRecord*>(g_GuiManager->GetDragObject()) : nullptr;
}

// ceil(price x factor) x count, as a trade values the stack.
int64_t StackValue(const ItemBase& item, float factor)
{
    // The unit price is rounded up before it is multiplied by the count, and the result is held in
    // 64 bits. Example: price 10, factor 1.15, count 3 gives ceil(11.5) = 12, then 12 x 3 = 36.
    return int64_t(std::ceil(double(item.GetPrice()) * double(factor))) * item.m_Count;
}

}  // namespace

ItemHolderGui::ItemHolderGui(bool createChildren) : GameGuiField("ItemHolderGui", createChildren)
{
    SetName("ItemHolderGui");
}

void ItemHolderGui::SetPlaceholder(const DXC_Texture* picture)
{
    // A null or invalid picture releases the current placeholder, so Render then draws nothing in
    // an empty slot.
    if (picture && picture->IsValid())
        picture->Clone(m_Placeholder, 1, -1);
    else
        m_Placeholder.Release();
}

ItemBase* ItemHolderGui::GetSlotItem() const
{
    Inventory* inventory = GetInventory();
    // Only index 0 is looked at. An entry that is not an ItemBase gives null, the same as an empty
    // slot or no linked inventory.
    return inventory ? dynamic_cast<ItemBase*>(inventory->GetItem(0)) : nullptr;
}

void ItemHolderGui::HoldItem(InventoryItem* item, WorldElem* owner, int32_t value)
{
    // The slot inventory is emptied before the new item is added, so the new item becomes index 0.
    m_OwnInventory.Clear(true);
    // A refused item is deleted here, so nothing is left without an owner.
    if (item && m_OwnInventory.AddItem(item) < 0)
        delete item;  // an empty slot inventory takes any item; nothing may be left unowned
    // The own inventory is relinked on every call, and through SetInventory this also resets
    // m_HoveredIndex to -1.
    SetInventory(&m_OwnInventory);
    SetCharacter(owner);
    m_Value = value;
}

void ItemHolderGui::OnOpenChanged(bool open)
{
    if (!open)
        ReleaseCursor(false);
    DXC_GuiField::OnOpenChanged(open);
}

DXC_GuiField* ItemHolderGui::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    SciFiGameCtrl* ctrl = Ctrl();
    // x and y are relative to the field. For a field 64 wide, x from 0 to 63 is inside and x = 64
    // is outside.
    const bool inside = x >= 0 && y >= 0 && x < right - left && y < bottom - top;
    // Only presses react, and only with a controller, a linked inventory and an owner that is not
    // blocked. The base OnMouse still runs in every case.
    if (ctrl && event == kMousePressed && GetInventory() && !IsBlockedOwner(GetOwner())) {
        ItemBase* item = GetSlotItem();
        if (button == 1 && item) {
            ctrl->UseItemByMainChar(item, 0);
        } else if (button == 0 && m_Interactive && m_AcceptDrop) {
            // A left press with nothing carried, or outside the field, releases the cursor only
            // after Render has marked the item as hovered.
            if (!GetCarriedItem() || !inside) {
                if (m_HoveredIndex >= 0)
                    ReleaseCursor(false);
            } else {
                DropCarried();
            }
        }
    }
    return DXC_GuiField::OnMouse(button, event, x, y);
}

void ItemHolderGui::DropCarried()
{
    SciFiGameCtrl* ctrl = Ctrl();
    const ItemDragRecord* record = CarriedRecord();
    ItemBase* item = GetCarriedItem();
    Inventory* slot = GetInventory();
    Inventory* from = record ? record->inventory.Get() : nullptr;
    // Nothing moves when the controller, the carried item or its source inventory is missing, or
    // when the item came from this very slot. In those cases the cursor is just released.
    if (!ctrl || !item || !from || from == slot) {
        ReleaseCursor(false);
        return;
    }
    const int32_t sourceMode = record->tradeMode;
    WorldElem* source = record->source.Get();
    WorldElem* owner = GetOwner();
    ItemBase* held = GetSlotItem();
    // The slot type must accept the item's equipment type. The owner's CanUseItem check applies
    // only when there is an owner; without one, only the type counts.
    const bool accepted =
        SciFiGameCtrl::SlotAcceptsType(m_SlotType, item->m_EquipmentType) && (!owner || SciFiGameCtrl::CanUseItem(owner, item));
    if (accepted) {
        // The slot number is written into the carried item before any payment is tried.
        if (m_SlotNumber >= 0)
            item->m_FlagByte3 = uint8_t(m_SlotNumber);
        const auto transfer = [&] {
            // The cursor is released only when MoveItem succeeds, so a failed move leaves the item
            // carried.
            if (ctrl->MoveItem(item, from, slot, -2, false, true))
                ReleaseCursor(false);
        };
        if (!held) {
            // Empty slot: the whole stack is paid for first. A failed payment leaves the item on
            // the cursor.
            if (PayForItem(item, sourceMode, source, kWholeStack))
                transfer();
            return;
        }
        if (PayForItem(item, sourceMode, source, kWholeStack)) {  // a swap
            // The order matters here. The carried item leaves the cursor, the cursor is released,
            // and the old slot item is picked up onto it as an own-inventory item. Only then is
            // the incoming item added to the emptied slot.
            ItemBase* incoming = ctrl->TakeDraggedItem(true);
            ReleaseCursor(false);
            ctrl->TakeItemToCursor(slot, 0, kOwnInventory);
            if (slot->AddItem(incoming) < 0) {
                ctrl->DropItem(incoming, 0.0f, owner);
                delete incoming;
            }
            return;
        }
        // Too poor: the old item is sold to pay for the new one when that covers it.
        auto* seller = source && source->IsCreature() ? dynamic_cast<CreatureObj*>(source) : nullptr;
        const int64_t oldValue = StackValue(*held, seller ? seller->m_Stats.tradeRate : 1.0f);
        // Example: the old item has price 100, count 1 and tradeRate 0.5, so oldValue is 50. The
        // new item's value is 120. An owner with 80 gold passes, because 80 + 50 >= 120; an owner
        // with 60 gold is refused, because 60 + 50 < 120.
        if (owner && int64_t(owner->GetGold()) + oldValue >= StackValue(*item, 1.0f)) {
            // The gold credited and the amount reported to m_MoneyChanged are both capped at
            // INT32_MAX. The old item is removed from index 0 before the new one is paid for.
            owner->AddGold(int32_t(std::min<int64_t>(oldValue, INT32_MAX)));
            slot->RemoveItem(0, -1, true);
            if (m_MoneyChanged)
                m_MoneyChanged(-int32_t(std::min<int64_t>(oldValue, INT32_MAX)), m_MoneyUser);
            if (PayForItem(item, sourceMode, source, kWholeStack))
                transfer();
            return;
        }
        // When neither the gold nor the sale covers the price, the dragged object is dropped and
        // the error sound plays.
        ctrl->DropDraggedObject();
        PlayGuiSound("GuiError");
        return;
    }
    // A type the slot does not take is refused outright when the slot is empty.
    if (!held) {
        PlayGuiSound("GuiError");
        return;
    }
    // Socketing is tried for items from the own inventory, and for merchant stock only when
    // CanAfford passes. Any other trade mode ends with the error sound.
    if (sourceMode == kOwnInventory || (sourceMode == kMerchantStock && CanAfford(item, sourceMode, source, 0, kWholeStack))) {
        // CanInsertIntoSocket is tested before PayForItem, so nothing is charged for an item that
        // does not fit a socket.
        if (ctrl->CanInsertIntoSocket(item, held) && PayForItem(item, sourceMode, source, kWholeStack)) {
            ctrl->ApplyItemToSocket(item, held);
            ReleaseCursor(true);
        } else {
            PlayGuiSound("GuiError");
        }
        return;
    }
    if (sourceMode == kMerchantStock)
        ctrl->DropDraggedObject();  // a merchant's copy nobody can pay for
    PlayGuiSound("GuiError");
}

void ItemHolderGui::Render()
{
    ItemBase* item = GetSlotItem();
    int32_t rect[4];
    GetAbsRect(rect[0], rect[1], rect[2], rect[3]);
    if (item) {
        int32_t area[4] = {rect[0], rect[1], rect[2], rect[3]};
        // The inset is used only while its width is above 0, and it is offset from the slot's
        // top-left corner. Example: a slot at (100, 200) with inset {4, 4, 60, 60} draws the item
        // in (104, 204) to (160, 260).
        if (m_Inset[2] - m_Inset[0] > 0)
            area[0] = rect[0] + m_Inset[0], area[1] = rect[1] + m_Inset[1], area[2] = rect[0] + m_Inset[2],
            area[3] = rect[1] + m_Inset[3];
        DrawItem(item, area[0], area[1], area[2], area[3], m_ShowCount != 0, true, 255);
        int32_t mx = 0, my = 0;
        GetMouseOffset(mx, my);
        // The hover test uses the same relative bounds as OnMouse. Setting m_HoveredIndex to 0 is
        // what lets a later left press release the cursor. The info box is placed at the mouse's
        // absolute position.
        if (manager && mx >= 0 && my >= 0 && mx < right - left && my < bottom - top) {
            m_HoveredIndex = 0;
            ShowItemInfo(item, rect[0] + mx, rect[1] + my);
        }
    } else if (m_Placeholder.IsValid() && gfx && gfx->HasDevice()) {
        float width, height;
        m_Placeholder.GetDrawSize(width, height);
        if (width > 0.0f && height > 0.0f) {
            // The picture is fitted while keeping its aspect ratio and is centred in the slot.
            // Example: a 64x64 slot and a 128x64 picture give scale min(0.5, 1) = 0.5, so it is
            // drawn 64x32 at left + 0, top + 16.
            const float scale = std::min(float(rect[2] - rect[0]) / width, float(rect[3] - rect[1]) / height);
            const int32_t w = int32_t(width * scale), h = int32_t(height * scale);
            const int32_t x = rect[0] + (rect[2] - rect[0] - w) / 2, y = rect[1] + (rect[3] - rect[1] - h) / 2;
            const int32_t fitted[4] = {x, y, x + w, y + h};
            // The colour's top byte is kPlaceholderAlpha and its other three bytes are 0xFF.
            DXC_GuiTexField::DrawStretched(gfx, m_Placeholder, fitted, uint32_t(kPlaceholderAlpha) << 24 | 0xFFFFFFu);
        }
    }
    // The base Render runs last, so children are drawn over the item or placeholder.
    DXC_GuiField::Render();
}
