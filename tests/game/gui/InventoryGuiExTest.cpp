// InventoryGuiEx: the sorted view of a source inventory: the filter, the order by type rank and
// value with equal items in source order (also when sorted again), the shared items the view
// never owns.
#include "game/gui/InventoryGuiEx.h"

#include "scifi/objects/Item_SF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool ShowAll(ItemBase*, int32_t) { return true; }
bool ShowNone(ItemBase*, int32_t) { return false; }
bool ShowType(ItemBase* item, int32_t type) { return item->m_EquipmentType == type; }

class InventoryGuiExTest : public ::testing::Test {
protected:
    InventoryGuiExTest()
    {
        source.SetGridSize(10, 10);
        source.SetMaxItems(-1);
        view.GetView().SetGridSize(10, 10);
    }
    Item_SF* Add(const char* desc, int16_t type, float might)
    {
        auto* item = new Item_SF;
        item->m_Desc = desc;
        item->m_EquipmentType = type;
        item->m_Might = might;
        item->m_DimX = item->m_DimY = 1;
        item->m_Value.SetValue(float(source.GetCount() + 1));  // no two stack together
        EXPECT_GE(source.AddItem(item), 0);
        return item;
    }
    std::vector<std::string> Shown()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < view.GetView().GetCount(); ++i)
            names.push_back(view.GetView().GetItem(i)->m_Desc.c_str());
        return names;
    }

    Inventory source;
    InventoryGuiEx view;
};

}  // namespace

TEST_F(InventoryGuiExTest, ItemsAreOrderedByTypeRankThenValue)
{
    Add("socket", 201, 1.0f);
    Add("rifle2", 0, 2.0f);
    Add("helmet", 1, 1.0f);
    Add("rifle15", 0, 1.5f);
    Add("potion", 102, 0.5f);
    Add("armour", 2, 9.0f);
    Add("cell", 200, 1.0f);
    Add("bodysocket", 202, 1.0f);
    view.SetFilter(&ShowAll, 0);
    view.SetSource(&source);
    const std::vector<std::string> order = {"helmet", "armour", "rifle15", "rifle2", "socket", "bodysocket", "cell",
                                            "potion"};
    EXPECT_EQ(Shown(), order);
    EXPECT_EQ(view.GetGrid().GetInventory(), &view.GetView());
}

TEST_F(InventoryGuiExTest, EqualItemsKeepTheirSourceOrderWhenSortedAgain)
{
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"})
        Add(name, 0, 1.0f);
    view.SetFilter(&ShowAll, 0);
    view.SetSource(&source);
    const std::vector<std::string> order = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    EXPECT_EQ(Shown(), order);
    view.Update();
    EXPECT_EQ(Shown(), order);
}

TEST_F(InventoryGuiExTest, TheFilterDecidesAndTheViewNeverOwnsTheItems)
{
    Item_SF* rifle = Add("rifle", 0, 1.0f);
    Add("helmet", 1, 1.0f);
    view.SetSource(&source);  // without a filter the view stays as it was
    EXPECT_TRUE(Shown().empty());
    view.SetFilter(&ShowType, 0);
    view.Update();
    EXPECT_EQ(Shown(), std::vector<std::string>{"rifle"});
    view.SetFilter(&ShowNone, 0);
    view.Update();
    EXPECT_TRUE(Shown().empty());

    // Two items of one kind stay two entries: a merged stack would destroy the source's item.
    Item_SF* twin = Add("rifle", 0, 1.0f);
    twin->m_Value.SetValue(rifle->m_Value.GetRawValue());
    rifle->m_Pile = twin->m_Pile = 5;
    view.SetFilter(&ShowType, 0);
    view.Update();
    EXPECT_EQ(view.GetView().GetCount(), 2);
    EXPECT_EQ(source.FindItem(twin), source.GetItemListID(2));

    // The source owner lends itself to the view.
    source.SetOwner(nullptr);
    {
        InventoryGuiEx other;
        other.SetFilter(&ShowAll, 0);
        other.SetSource(&source);
        EXPECT_EQ(other.GetView().GetCount(), 3);
    }
    EXPECT_EQ(source.GetCount(), 3);  // the view went; the items stayed
    EXPECT_EQ(rifle->m_Desc, "rifle");
}

TEST_F(InventoryGuiExTest, SizeGoesToTheGridFirst)
{
    view.SetSize(200, 120);
    int32_t width, height;
    view.GetGrid().GetSize(width, height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 120);
    view.GetSize(width, height);
    EXPECT_EQ(width, 200);
}
