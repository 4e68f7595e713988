// SelectMenu: its list drawn in its own frame, a permanent menu that hiding leaves alone, and
// showing and hiding that forget the entries and the waiting script.
#include "game/ctrl/SelectMenu.h"

#include "game/ctrl/GameCtrl.h"

#include <gtest/gtest.h>

TEST(SelectMenuTest, ShowingAndHiding)
{
    SelectMenu menu;
    EXPECT_STREQ(menu.GetName(), "SelectMenu");
    EXPECT_EQ(menu.GetWaitingScript(), -1);
    menu.SetSize(200, 120);
    int32_t w, h;
    menu.GetFrame().GetSize(w, h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 120);

    menu.SetOpenState(false);
    menu.SetOpenState(true);
    menu.AddLine("one");
    menu.SetWaitingScript(-5);  // below 0: no script waits
    menu.SetOpenState(true);    // no change: the entries stay
    EXPECT_EQ(menu.GetNumLines(), 1);
    menu.SetOpenState(false);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(menu.GetNumLines(), 0);
    EXPECT_EQ(menu.GetWaitingScript(), -1);

    menu.SetOpenState(true);
    menu.AddLine("kept");
    menu.SetPermanent(true);
    menu.SetWaitingScript(3);
    menu.SetOpenState(false);  // a permanent menu is not hidden
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.GetNumLines(), 1);
    EXPECT_EQ(menu.GetWaitingScript(), 3);
}

// Hiding the controller's menu for a script that is gone warns and resumes nothing; the choice
// is still "nothing chosen".
TEST(SelectMenuTest, ScriptGoneMeanwhile)
{
    GameCtrl ctrl;
    SelectMenu& menu = ctrl.GetSelectMenu();
    ctrl.SetMenuChoice(9);
    menu.SetOpenState(true);
    menu.SetWaitingScript(42);
    menu.SetOpenState(false);
    EXPECT_EQ(ctrl.GetMenuChoice(), 0);
    EXPECT_EQ(menu.GetWaitingScript(), -1);
}
