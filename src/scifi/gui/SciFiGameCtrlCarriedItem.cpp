// SciFiGameCtrl: the carried item: picking an item up onto the mouse (into the cursor inventory,
// with the drag record and icon), taking one out of an inventory, and whether a creature may use
// an item. The client's only; the server has no GUI and never carries an item.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "engine/gfx/DXC_Texture.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/objects/CreatureObj.h"
#include "game/objects/ItemBase.h"
#include "world/Inventory.h"

bool SciFiGameCtrl::PickUpToCursor(ItemBase* item, int32_t tradeMode, WorldElem* source)
{
    if (!item || !g_GuiManager)
        return false;
    if (m_PointerInventory.GetCount() > 0)
        DropDraggedItem();
    if (m_PointerInventory.GetCount() > 0)
        return false;  // what stays carried is not given up for another item
    if (m_PointerInventory.AddItem(item) < 0)
        return false;
    m_CarriedRecord.inventory = &m_PointerInventory;
    m_CarriedRecord.index = 0;
    m_CarriedRecord.tradeMode = tradeMode;
    m_CarriedRecord.source = source;
    DXC_Texture* icon = item->m_Picture;
    g_GuiManager->SetDragIcon(icon && icon->IsValid() ? icon : nullptr, false, nullptr, 1.0f);
    g_GuiManager->SetDragObject(&m_CarriedRecord, ItemDragRecord::kDragName, nullptr);
    PlayWorldSound("gui_take_objects_inventory");
    return true;
}

bool SciFiGameCtrl::TakeItemToCursor(Inventory* inventory, int32_t position, int32_t tradeMode)
{
    auto* item = inventory ? dynamic_cast<ItemBase*>(inventory->GetItem(position)) : nullptr;
    if (!item || !g_GuiManager)
        return false;
    if (m_PointerInventory.GetCount() > 0)
        DropDraggedItem();
    if (m_PointerInventory.GetCount() > 0)
        return false;
    inventory->RemoveItem(position, -1, false);
    if (PickUpToCursor(item, tradeMode, inventory->GetOwner()))
        return true;
    if (inventory->AddItem(item) < 0)
        delete item;  // unreachable: the place it left is free again
    return false;
}

bool SciFiGameCtrl::CanUseItem(WorldElem* creature, const ItemBase* item)
{
    if (!creature || !item)
        return false;
    auto* character = creature->IsCreature() ? dynamic_cast<CreatureObj*>(creature) : nullptr;
    if (!character)
        return true;
    const int32_t mask = item->m_RequiresCharacterClass;
    if (mask != 0 && (mask & character->m_Stats.characterClass) == 0)
        return false;
    return item->m_RequiresLevel <= character->GetLevel();
}
