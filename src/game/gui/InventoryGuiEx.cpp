// InventoryGuiEx: the view's grid, its source and the refill in sorted order.
#include "game/gui/InventoryGuiEx.h"

#include "game/objects/ItemBase.h"

#include <algorithm>
#include <vector>

InventoryGuiEx::InventoryGuiEx()
{
    AddChild(&m_Grid);
    m_Grid.SetInventory(&m_View);
}

InventoryGuiEx::~InventoryGuiEx()
{
    m_View.Clear(false);  // the items are the source's
    m_Grid.SetInventory(nullptr);
    m_Source = nullptr;
    RemoveChild(&m_Grid);
}

int32_t InventoryGuiEx::TypeRank(int32_t type)
{
    switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 0: return 2;
    case 201: return 3;
    case 202: return 4;
    case 200: return 5;
    default: return 6;
    }
}

void InventoryGuiEx::SetSource(Inventory* source)
{
    m_Source = source;
    if (source)
        m_View.SetOwner(source->GetOwner());
    Update();
}

void InventoryGuiEx::SetSize(int32_t width, int32_t height)
{
    m_Grid.SetSize(width, height);
    DXC_GuiField::SetSize(width, height);
}

void InventoryGuiEx::Update()
{
    Inventory* source = m_Source.Get();
    if (!source || !m_Filter)
        return;
    m_View.Clear(false);
    struct Entry {
        ItemBase* item;
        int32_t rank;
        float value;
        int32_t position;  // in the source: equal items keep the source's order
    };
    std::vector<Entry> list;
    list.reserve(kSortListCapacity);
    for (int32_t position = 0;; position++) {
        InventoryItem* held = source->GetItem(position);
        if (!held && position >= source->GetCount())
            break;
        auto* item = dynamic_cast<ItemBase*>(held);
        if (item && m_Filter(item, m_FilterUser))
            list.push_back(Entry{item, TypeRank(item->m_EquipmentType), item->m_Might, position});
    }
    // A strict weak order (rank, value, source position) under a stable sort: the same list
    // always gives the same view, however often it is sorted.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.value != b.value)
            return a.value < b.value;
        return a.position < b.position;
    });
    for (const Entry& entry : list)
        m_View.AddItemUnstacked(entry.item);
}
