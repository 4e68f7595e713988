// BookGui: a click on its button closes the window in the same frame and is consumed; closing it
// never changes the game's pause.
#include "game/gui/BookGui.h"

#include "support/GameWindowCtrl.h"

#include <gtest/gtest.h>

TEST(BookGuiTest, ButtonClosesWithoutTouchingThePause)
{
    GameWindowCtrl game("");
    for (const bool paused : {false, true}) {
        BookGui& book = game.ctrl.GetBookWindow();
        if ((game.ctrl.GetPauseFlag() != 0) != paused)
            game.ctrl.TogglePause();
        book.SetOpenState(true);
        book.Render();
        EXPECT_TRUE(book.IsOpen());  // no click: it stays
        book.button.Select(true);
        book.Render();
        EXPECT_FALSE(book.IsOpen());
        EXPECT_EQ(book.button.GetClicks(false), 0);  // consumed
        EXPECT_EQ(game.ctrl.GetPauseFlag() != 0, paused);
    }
}
