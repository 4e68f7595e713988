// Inventory: the list, lookups, grid placement, the capacity test and adding an item.
#include "world/Inventory.h"

#include "world/GameCtrlInterface.h"
#include "world/WorldElem.h"

#include <algorithm>

// Deletes each held item, then empties the list.
Inventory::~Inventory() { Clear(true); }

void Inventory::Clear(bool deleteItems)
{
    // With deleteItems false only the entries are removed; the items themselves are not deleted
    // here.
    if (deleteItems) {
        // NextUsedSlot(-1) gives the first used slot and a negative value after the last, so
        // unused slots are skipped.
        for (int32_t slot = m_Items.NextUsedSlot(-1); slot >= 0; slot = m_Items.NextUsedSlot(slot))
            delete GetItemBySlot(slot);
    }
    m_Items.DeleteAll();
}

void Inventory::SetOwner(WorldElem* owner) { m_Owner = owner; }

WorldElem* Inventory::GetOwner() const { return m_Owner.Get(); }

// A position counts used entries from 0 to GetCount()-1; a slot is the entry's storage index,
// which GetUsedSlot maps a position to. Both lookups give null when there is no entry.
InventoryItem* Inventory::GetItem(int32_t position)
{
    SmartPtr<InventoryItem>* entry = m_Items.GetAt(position);
    return entry ? entry->Get() : nullptr;
}

InventoryItem* Inventory::GetItemBySlot(int32_t slot) const
{
    SmartPtr<InventoryItem>* entry = m_Items.GetBySlot(slot);
    return entry ? entry->Get() : nullptr;
}

// Matches by pointer, not by kind, and returns the slot; null or an item not held gives -1.
int32_t Inventory::FindItem(const InventoryItem* item) const
{
    if (!item)
        return -1;
    for (int32_t slot = m_Items.NextUsedSlot(-1); slot >= 0; slot = m_Items.NextUsedSlot(slot))
        if (GetItemBySlot(slot) == item)
            return slot;
    return -1;
}

// Returns the slot, not the position, of the first item whose m_Desc equals the name, or -1.
int32_t Inventory::FindItemByName(const char* name)
{
    for (int32_t position = 0; position < GetCount(); position++) {
        InventoryItem* item = GetItem(position);
        if (item && item->m_Desc == name)
            return m_Items.GetUsedSlot(position);
    }
    return -1;
}

// The first item, in position order, that has the key ability; null when none has it.
InventoryItem* Inventory::HasKey(int32_t keyID)
{
    for (int32_t position = 0; position < GetCount(); position++) {
        InventoryItem* item = GetItem(position);
        if (item && item->HasKeyAbility(keyID))
            return item;
    }
    return nullptr;
}

int32_t Inventory::GetMoney()
{
    // Summed in 64 bits and clamped: two items worth 2,000,000,000 each total 4,000,000,000 and
    // give 2147483647.
    int64_t total = 0;
    for (int32_t position = 0; position < GetCount(); position++)
        if (InventoryItem* item = GetItem(position))
            total += item->GetMoneyValue();
    return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t Inventory::CountFreeEntries()
{
    // Only an inventory of kFreeEntryType has free entries; any other type gives 0.
    if (m_Type != kFreeEntryType)
        return 0;
    int32_t count = 0;
    for (int32_t position = 0; position < GetCount(); position++) {
        InventoryItem* item = GetItem(position);
        if (!item)
            continue;
        count += item->IsQuestItem() ? 1 : 0;
        count += item->GetMoneyValue() > 0 ? 1 : 0;  // money that is a quest item counts twice
    }
    return count;
}

void Inventory::GetGridCell(const InventoryItem& item, int32_t& x, int32_t& y) const
{
    // Without a grid width the position is the column of a single row.
    if (m_GridWidth < 1) {
        x = item.m_GridPos;
        y = 0;
        return;
    }
    // With width 4, position 9 lies at (1, 2).
    x = item.m_GridPos % m_GridWidth;  // truncating: a position of -1 lies at (-1, 0)
    y = item.m_GridPos / m_GridWidth;
}

bool Inventory::IsCellOccupied(int32_t x, int32_t y, const InventoryItem* exclude1, const InventoryItem* exclude2)
{
    // The filter is asked first, so a cell it rejects counts as occupied even inside the grid;
    // cells off the grid are always occupied.
    if (m_CellFilter && m_CellFilter(x, y))
        return true;
    if (x < 0 || y < 0 || x >= m_GridWidth || y >= m_GridHeight)
        return true;
    for (int32_t position = 0; position < GetCount(); position++) {
        InventoryItem* item = GetItem(position);
        if (!item || item == exclude1 || item == exclude2)
            continue;
        int32_t left = 0;
        int32_t top = 0;
        GetGridCell(*item, left, top);
        // An item covers left to left+m_DimX-1 and top to top+m_DimY-1; the sums are taken in 64
        // bits so a large size cannot overflow.
        if (x >= left && int64_t(x) < int64_t(left) + item->m_DimX && y >= top && int64_t(y) < int64_t(top) + item->m_DimY)
            return true;
    }
    return false;
}

// Returns whether the cell is occupied; itemPosition receives the position of the covering item,
// or -1 when the cell is filtered, off the grid or covered only by an ignored item.
bool Inventory::QueryCell(int32_t x, int32_t y, int32_t* itemPosition, const InventoryItem* ignore1,
                          const InventoryItem* ignore2)
{
    if (itemPosition)
        *itemPosition = -1;
    if (!IsCellOccupied(x, y, ignore1, ignore2))
        return false;
    if (!itemPosition || x < 0 || y < 0 || x >= m_GridWidth || y >= m_GridHeight)
        return true;
    for (int32_t position = 0; position < GetCount(); position++) {
        InventoryItem* item = GetItem(position);
        if (!item || item == ignore1 || item == ignore2)
            continue;
        int32_t left = 0;
        int32_t top = 0;
        GetGridCell(*item, left, top);
        if (x >= left && int64_t(x) < int64_t(left) + item->m_DimX && y >= top && int64_t(y) < int64_t(top) + item->m_DimY) {
            *itemPosition = position;
            break;
        }
    }
    return true;
}

// The item is excluded from its own test, so it can be moved onto cells it already covers: a 2x2
// item at (0, 0) fits at (1, 0) when nothing else is there.
bool Inventory::FitsAt(const InventoryItem& item, int32_t x, int32_t y, const InventoryItem* alsoExclude)
{
    for (int32_t j = 0; j < item.m_DimY; j++)
        for (int32_t i = 0; i < item.m_DimX; i++)
            if (IsCellOccupied(x + i, y + j, &item, alsoExclude))
                return false;
    return true;
}

int32_t Inventory::FindFreeGridPosition(const InventoryItem& item, const InventoryItem* alsoExclude)
{
    if (!HasGrid())
        return -1;
    // Rows top to bottom, each left to right; the first fit wins. An item larger than the grid
    // makes a bound negative, so no cell is tried and -1 results.
    for (int32_t y = 0; y <= m_GridHeight - item.m_DimY; y++)
        for (int32_t x = 0; x <= m_GridWidth - item.m_DimX; x++)
            if (FitsAt(item, x, y, alsoExclude))
                return GetGridIndex(x, y);
    return -1;
}

int32_t Inventory::GetAddableCount(InventoryItem& item)
{
    const int32_t count = item.m_Count;
    // On a network game server the whole count is addable, with no limit tested.
    if (g_GameCtrl && g_GameCtrl->IsNetworkGameServer())
        return count;
    // A negative limit means none; with limit 10, total 8 and an item load of 3, nothing is
    // addable.
    for (int32_t i = 0; i < 2; i++)
        if (m_LoadLimit[i] >= 0.0f && item.m_LoadValue[i] + m_LoadTotal[i] > m_LoadLimit[i])
            return 0;

    m_FreeEntries = CountFreeEntries();
    const bool freeEntryType = m_Type == kFreeEntryType;
    // Quest items always fit a free-entry inventory.
    if (freeEntryType && item.IsQuestItem())
        return count;
    // Free entries do not use up the entry limit.
    const int64_t used = int64_t(GetCount()) - (freeEntryType ? m_FreeEntries : 0);

    // Room left in equal stacks; enough of it takes the whole item.
    int64_t room = 0;
    for (int32_t position = 0; position < GetCount(); position++) {
        InventoryItem* held = GetItem(position);
        if (!held)
            continue;
        const int64_t space = int64_t(held->m_Pile) - held->m_Count;
        // Items with two or more uses never stack; room is summed over every partly filled stack
        // of the same kind.
        if (space > 0 && item.m_Uses < 2 && held->IsSameKind(item)) {
            room += space;
            if (room >= count)
                return count;
        }
    }

    if (item.HasGridSize() && HasGrid()) {
        // Money and quest items take no cell, so they always fit.
        if (item.GetMoneyValue() > 0 || item.m_QuestItem == 1)
            return count;
        if (FindFreeGridPosition(item, nullptr) >= 0)
            return int32_t(std::min<int64_t>(room + item.m_Pile, count));
        return int32_t(room);
    }
    if (m_MaxItems < 0)
        return count;
    if (used >= m_MaxItems)
        return int32_t(room);
    // With max 5, used 3, pile 10 and count 30, 20 are addable.
    return int32_t(std::min<int64_t>((m_MaxItems - used) * item.m_Pile, count));  // stack room not added
}

int32_t Inventory::AppendEntry(InventoryItem* item)
{
    // Add makes a new entry whose slot is set to the item and returned.
    const int32_t slot = m_Items.Add();
    *m_Items.GetBySlot(slot) = item;
    return slot;
}

void Inventory::TellOwner()
{
    // Nothing is told when the owner is gone.
    if (WorldElem* owner = m_Owner.Get())
        owner->OnInventoryChanged();
}

// Returns the slot where the units went, or -1; unitsMoved gets the units placed even on -1. A
// fully merged item is deleted, an appended one is held by the list, and on -1 the caller keeps
// it.
int32_t Inventory::AddItem(InventoryItem* item, int32_t* unitsMoved)
{
    int32_t moved = 0;
    if (unitsMoved)
        *unitsMoved = 0;
    if (!item || GetAddableCount(*item) < 1)
        return -1;

    // Into the stacks first; a filled stack starts the walk again with the rest.
    for (bool again = true; again;) {
        again = false;
        for (int32_t position = 0; position < GetCount(); position++) {
            const int32_t slot = m_Items.GetUsedSlot(position);
            InventoryItem* held = GetItemBySlot(slot);
            if (!held)
                continue;
            // Combinable items of one base item merge into the held one whole, whatever their
            // counts.
            if (held->m_Combine == 1 && item->m_Combine == 1 && held->m_BaseItem == item->m_BaseItem) {
                held->m_Value.AddValue(item->m_Value.GetRawValue());
                moved += item->m_Count;
                delete item;
                if (unitsMoved)
                    *unitsMoved = moved;
                return slot;
            }
            if (held->m_Count >= held->m_Pile || !held->IsSameKind(*item))
                continue;
            if (item->m_Uses >= 2)
                continue;
            // Held 7 of pile 10 plus an item of 3 makes 10; the item is deleted.
            if (int64_t(held->m_Count) + item->m_Count <= held->m_Pile) {
                held->m_Count += item->m_Count;
                moved += item->m_Count;
                delete item;
                if (unitsMoved)
                    *unitsMoved = moved;
                return slot;
            }
            // Less than the item's count fits here, so the rest stays at 1 or more.
            const int32_t fill = int32_t(int64_t(held->m_Pile) - held->m_Count);
            held->m_Count = held->m_Pile;
            // Held 8 of pile 10 and an item of 5: the stack fills with 2 and the item keeps 3.
            item->m_Count -= fill;
            moved += fill;
            if (GetAddableCount(*item) < 1) {
                if (unitsMoved)
                    *unitsMoved = moved;
                return -1;  // the filled stacks keep their units; the caller keeps the rest
            }
            // The walk restarts from position 0 with the smaller item.
            again = true;
            break;
        }
    }

    if (item->HasGridSize() && HasGrid()) {
        // Money and quest items get kNoGridCell instead of a cell.
        const bool noCell = item->GetMoneyValue() > 0 || item->IsQuestItem();
        item->m_GridPos = noCell ? InventoryItem::kNoGridCell : FindFreeGridPosition(*item, nullptr);
    }
    const int32_t slot = AppendEntry(item);
    moved += item->m_Count;
    if (unitsMoved)
        *unitsMoved = moved;
    // Only a new entry is reported to the game control; units merged into stacks are not.
    if (g_GameCtrl)
        g_GameCtrl->OnItemAddedToInventory(this, item);
    TellOwner();
    return slot;
}

// No stacking and no load or entry limit; only a gridded item needs a free cell, and without one
// -1 is returned and the caller keeps the item.
int32_t Inventory::AddItemUnstacked(InventoryItem* item)
{
    if (!item)
        return -1;
    if (item->HasGridSize() && HasGrid()) {
        const bool noCell = item->GetMoneyValue() > 0 || item->IsQuestItem();
        const int32_t cell = noCell ? InventoryItem::kNoGridCell : FindFreeGridPosition(*item, nullptr);
        if (cell == -1)
            return -1;
        item->m_GridPos = cell;
    }
    return AppendEntry(item);
}
