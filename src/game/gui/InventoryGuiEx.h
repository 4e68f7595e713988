// InventoryGuiEx: a filtered, sorted view of another inventory (a merchant's stock by category)
// in a grid of its own: the items that pass the filter, ordered by type (head, body, weapon, then
// the socket items) and value, are placed into a private inventory that shares the item objects
// with the source and never owns them.
#pragma once
#include "base/SmartPtr.h"
#include "engine/gui/DXC_GuiField.h"
#include "game/gui/InventoryGui.h"
#include "world/Inventory.h"

#include <cstdint>

class ItemBase;

class InventoryGuiEx : public DXC_GuiField {
public:
    // True for an item the view shows.
    using Filter = bool (*)(ItemBase* item, int32_t user);
    static constexpr int32_t kSortListCapacity = 100;

    InventoryGuiEx();
    ~InventoryGuiEx() override;

    // A source lends the view its owner (prices and drops address the merchant); then Update.
    void SetSource(Inventory* source);
    Inventory* GetSource() const { return m_Source.Get(); }
    void SetFilter(Filter filter, int32_t user)
    {
        m_Filter = filter;
        m_FilterUser = user;
    }
    // Refills the view from the source; nothing without a source or a filter. The owner window
    // calls it after every change of the source or of the category.
    void Update();
    // The grid first, then the view.
    void SetSize(int32_t width, int32_t height) override;

    Inventory& GetView() { return m_View; }
    InventoryGui& GetGrid() { return m_Grid; }

    // Type rank of the view's order: head, body, weapon, head, body and weapon sockets, others.
    static int32_t TypeRank(int32_t type);

private:
    SmartPtr<Inventory> m_Source;
    Inventory m_View;
    InventoryGui m_Grid;
    Filter m_Filter = nullptr;
    int32_t m_FilterUser = 0;
};
