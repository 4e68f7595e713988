// HelpGui: a click on its button closes the window in the same frame and is consumed; closing it
// while the game is paused resumes the game, otherwise the pause is left alone; the controller's
// help key pauses the game exactly while the help is open.
#include "game/gui/HelpGui.h"

#include "support/GameWindowCtrl.h"

#include <gtest/gtest.h>

TEST(HelpGuiTest, ClosingResumesAPausedGame)
{
    GameWindowCtrl game("");
    HelpGui& help = game.ctrl.GetHelpWindow();
    for (const bool paused : {false, true}) {
        if ((game.ctrl.GetPauseFlag() != 0) != paused)
            game.ctrl.TogglePause();
        help.SetOpenState(true);
        EXPECT_EQ(game.ctrl.GetPauseFlag() != 0, paused);  // opening leaves it
        help.button.Select(true);
        help.Render();
        EXPECT_FALSE(help.IsOpen());
        EXPECT_EQ(help.button.GetClicks(false), 0);
        EXPECT_EQ(game.ctrl.GetPauseFlag(), 0) << paused;
    }
    // The help key: open and paused, then closed and running again.
    game.ctrl.ToggleHelp();
    EXPECT_TRUE(help.IsOpen());
    EXPECT_NE(game.ctrl.GetPauseFlag(), 0);
    game.ctrl.ToggleHelp();
    EXPECT_FALSE(help.IsOpen());
    EXPECT_EQ(game.ctrl.GetPauseFlag(), 0);
}
