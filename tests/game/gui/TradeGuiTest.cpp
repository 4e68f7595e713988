// TradeGui: the accordion of the stock's categories, the trade-open flag with an item on the
// cursor, the money figures (the gold after the trade may be negative) and the categories' filter.
#include "game/gui/TradeGui.h"

#include "engine/gui/DXC_GuiManager.h"
#include "game/objects/ItemBase.h"
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "support/GuiScreen.h"

#include <gtest/gtest.h>

namespace {

class TradeGuiTest : public ::testing::Test {
protected:
    TradeGuiTest()
    {
        trade.SetButtonHeights(20, 30);
        for (int32_t i = 0; i < TradeGui::kCategories; i++)
            trade.GetCategoryButton(i).SetSize(100, 20);
        trade.GetStock().SetSize(300, 200);
        trade.GetStock().SetPos(7, 9);
    }

    static int32_t X(DXC_GuiField& field)
    {
        int32_t x = 0;
        int32_t y = 0;
        field.GetPos(x, y);
        return x;
    }
    static int32_t Y(DXC_GuiField& field)
    {
        int32_t x = 0;
        int32_t y = 0;
        field.GetPos(x, y);
        return y;
    }

    GuiScreen screen;
    SciFiGameCtrl ctrl;
    TradeGui& trade = ctrl.GetTradeWindow();
};

}  // namespace

// With none switched on the buttons stack closed from y 93 and the grid keeps its place; one
// switched on opens and takes the grid under it, the rest follow below the grid.
TEST_F(TradeGuiTest, CategoriesOpenLikeAnAccordion)
{
    trade.GetCategoryButton(0).Select(true);
    trade.GetCategoryButton(0).SetState(0);  // clicked on and off again: a click, nothing on
    trade.Render();
    for (int32_t i = 0; i < TradeGui::kCategories; i++) {
        EXPECT_EQ(X(trade.GetCategoryButton(i)), 502) << i;
        EXPECT_EQ(Y(trade.GetCategoryButton(i)), 93 + 20 * i) << i;
    }
    EXPECT_EQ(X(trade.GetStock()), 7);
    EXPECT_EQ(Y(trade.GetStock()), 9);

    trade.GetCategoryButton(1).Select(true);
    trade.Render();
    EXPECT_EQ(trade.GetOpenCategory(), 1);
    EXPECT_EQ(Y(trade.GetCategoryButton(0)), 93);
    EXPECT_EQ(Y(trade.GetCategoryButton(1)), 113);
    int32_t width = 0;
    int32_t height = 0;
    trade.GetCategoryButton(1).GetSize(width, height);
    EXPECT_EQ(height, 30);
    EXPECT_EQ(X(trade.GetStock()), 502);
    EXPECT_EQ(Y(trade.GetStock()), 143);
    EXPECT_EQ(Y(trade.GetCategoryButton(2)), 343);
    EXPECT_EQ(Y(trade.GetCategoryButton(3)), 363);
}

TEST_F(TradeGuiTest, TheTradeFlagFollowsTheWindowUnlessAnItemIsCarried)
{
    trade.SetOpenState(true);
    EXPECT_TRUE(trade.IsOpen());
    EXPECT_TRUE(ctrl.IsTradeWindowOpen());
    int carried = 0;
    screen.manager.SetDragObject(&carried, "EquipmentItem", nullptr);
    trade.Close(0);
    EXPECT_TRUE(trade.IsOpen());  // the item on the cursor would be left over a closed window
    EXPECT_TRUE(ctrl.IsTradeWindowOpen());
    screen.manager.SetDragObject(nullptr, nullptr, nullptr);
    trade.Close(0);
    EXPECT_FALSE(trade.IsOpen());
    EXPECT_FALSE(ctrl.IsTradeWindowOpen());
}

TEST_F(TradeGuiTest, FiguresShowTheGoldAfterTheTradeEvenBelowZero)
{
    trade.Open(nullptr);
    trade.AddToTotals(50, 10);
    trade.Render();
    EXPECT_EQ(trade.GetText(TradeGui::kGoldAfterTrade).GetText(), wString(u"-40"));
    EXPECT_EQ(trade.GetText(TradeGui::kGold).GetText(), wString(u"0"));
    EXPECT_EQ(trade.GetText(TradeGui::kBuyTotal).GetText(), wString(u"50"));
    EXPECT_EQ(trade.GetText(TradeGui::kSellTotal).GetText(), wString(u"10"));
    trade.Open(nullptr);  // a new trade starts its totals at 0
    EXPECT_EQ(trade.GetBuyTotal(), 0);
    EXPECT_EQ(trade.GetSellTotal(), 0);
}

TEST(TradeGuiCategoryTest, EachItemTypeBelongsToOneCategory)
{
    struct Case {
        int32_t type;
        int32_t category;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 1}, {200, 2}, {201, 2}, {202, 2}, {3, 3}, {-1, 3}, {203, 3}};
    for (const Case& c : cases) {
        ItemBase item;
        item.m_EquipmentType = c.type;
        for (int32_t category = 0; category < TradeGui::kCategories; category++)
            EXPECT_EQ(TradeGui::IsInCategory(&item, category), category == c.category) << c.type << " " << category;
    }
    EXPECT_FALSE(TradeGui::IsInCategory(nullptr, 0));
}
