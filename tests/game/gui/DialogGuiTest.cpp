// DialogGui: a line revealed at "DialogTextSpeed" or in step with its speech, the first click
// showing it all and only the second finishing it; every way of closing resumes the waiting script
// exactly once; a line that waits for the server stays for a retry while its answer cannot be
// sent; and the partners turn to each other and back, also when one was deleted meanwhile.
#include "game/gui/DialogGui.h"

#include "base/GameOptions.h"
#include "game/objects/CreatureObj.h"
#include "game/objects/KI_ActionData.h"
#include "world/WorldCtrl.h"

#include "support/GameWindowCtrl.h"
#include "support/GuiScreen.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class DialogGuiTest : public ::testing::Test {
protected:
    DialogGuiTest()
    {
        screen.manager.AddWindow(&dialog);
        game.dir.Write("scripts/wait.c", "iTmp[1] = 1;");
        game.ctrl.GetWorld().RunScriptText(String("scripts\\wait.c"), nullptr, 0, 0, "wait", 0, 0);  // a file's module stays
        for (int32_t id = 0; id < 64 && waiting < 0; ++id)
            if (game.ctrl.GetWorld().GetScriptModule(id))
                waiting = id;
        g_Options.dialogTextSpeed = 10.0f;
    }
    ~DialogGuiTest() override { dialog.Close(false); }

    void Click() { dialog.OnMouse(0, DXC_GuiField::kMousePressed, 5, 5); }
    int32_t Task(CreatureObj* creature)
    {
        KI_ActionData current;
        creature->GetCurrentActionData(current);
        return current.task;
    }
    CreatureObj* AddCreature(int32_t* id = nullptr)
    {
        CreatureObj* creature = game.ctrl.CreateCreature();
        const int32_t added = game.ctrl.GetWorld().AddObj(creature, 0, false);
        if (id)
            *id = added;
        return creature;
    }
    // The rotation toward the partner has ended: the creature waits again.
    void StopTurning(CreatureObj* creature)
    {
        KI_ActionData wait;
        creature->SetIntention(wait, -1.0f, 0);
    }

    GameWindowCtrl game{""};
    GuiScreen screen;
    DialogGui dialog;
    int32_t waiting = -1;
    const wString text{u"Forty characters of a line to be read..."};
};

}  // namespace

TEST_F(DialogGuiTest, FirstClickRevealsSecondFinishes)
{
    ASSERT_GE(waiting, 0);
    screen.manager.SetFixedTime(100.0);
    dialog.Show(nullptr, nullptr, waiting, wString(u"Bob"), text, String(""));
    ASSERT_TRUE(dialog.IsOpen());
    EXPECT_FLOAT_EQ(dialog.textViewer.GetRevealSpeed(), 10.0f);  // no speech: the reading speed
    screen.manager.SetFixedTime(101.0);
    EXPECT_FALSE(dialog.textViewer.IsRevealComplete(0.0f));
    Click();
    EXPECT_TRUE(dialog.textViewer.IsRevealComplete(0.0f));
    EXPECT_EQ(dialog.GetScriptID(), waiting);
    EXPECT_EQ(game.ctrl.reentries, 0);
    Click();
    EXPECT_EQ(dialog.GetScriptID(), DialogGui::kNoScript);
    EXPECT_EQ(game.ctrl.reentries, 1);
    dialog.Close();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(game.ctrl.reentries, 1);

    // With a speech file the whole line takes the speech's length.
    game.sound.device->length = 2.0;
    game.dir.Write("speech.ogg", "speech");
    dialog.Show(nullptr, nullptr, -1, wString(u"Bob"), text, String("speech.ogg"));
    EXPECT_NEAR(dialog.textViewer.GetRevealSpeed(), float(dialog.textViewer.CountCharacters()) / 2.0f, 1e-3f);
    EXPECT_GT(dialog.textViewer.CountCharacters(), 0);
}

TEST_F(DialogGuiTest, EveryCloseResumesTheScriptOnce)
{
    ASSERT_GE(waiting, 0);
    CreatureObj* first = AddCreature();
    CreatureObj* second = AddCreature();
    const struct {
        const char* path;
        std::function<void()> close;
    } cases[] = {
        {"Close", [&] { dialog.Close(); }},
        {"closed as a window", [&] { dialog.SetOpenState(false); }},
        {"finished, then closed", [&] {
             dialog.Finish();
             dialog.Close();
         }},
        {"another speaker's line", [&] { dialog.Show(second, first, -1, wString(u"B"), text, String("")); }},
    };
    for (const auto& test : cases) {
        dialog.Close(false);
        game.ctrl.reentries = 0;
        dialog.Show(first, second, waiting, wString(u"A"), text, String(""));
        test.close();
        dialog.Close();
        EXPECT_EQ(game.ctrl.reentries, 1) << test.path;
    }
    // The same pair and script only replace the text: nothing is resumed.
    game.ctrl.reentries = 0;
    dialog.Show(first, second, waiting, wString(u"A"), text, String(""));
    dialog.Show(first, second, waiting, wString(u"A"), wString(u"Another line."), String(""));
    EXPECT_EQ(game.ctrl.reentries, 0);
    EXPECT_EQ(dialog.GetText(), wString(u"Another line."));
}

TEST_F(DialogGuiTest, AServersLineWaitsUntilItsAnswerIsSent)
{
    game.ctrl.networkGame = true;  // no connection: the answer cannot go
    dialog.Show(nullptr, nullptr, DialogGui::kAnswerToServer, wString(u"A"), text, String(""));
    dialog.RevealAll();
    Click();
    EXPECT_EQ(dialog.GetScriptID(), DialogGui::kAnswerToServer);  // kept for a retry
    EXPECT_TRUE(dialog.IsOpen());
    Click();
    EXPECT_EQ(dialog.GetScriptID(), DialogGui::kAnswerToServer);
    game.ctrl.networkGame = false;  // the game is no network game any more: nothing to send to
    Click();
    EXPECT_EQ(dialog.GetScriptID(), DialogGui::kNoScript);
    dialog.Close();
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(DialogGuiTest, PartnersTurnToEachOtherAndBack)
{
    for (const bool deleteListener : {false, true}) {
        CreatureObj* speaker = AddCreature();
        int32_t listenerID = -1;
        CreatureObj* listener = AddCreature(&listenerID);
        dialog.Show(speaker, listener, -1, wString(u"A"), text, String(""));
        EXPECT_EQ(Task(speaker), kIntentRotateToObj);
        EXPECT_EQ(Task(listener), kIntentRotateToObj);
        StopTurning(speaker);
        StopTurning(listener);
        if (deleteListener) {
            game.ctrl.GetWorld().DelObj(listenerID, 0);
            EXPECT_EQ(dialog.GetPartner(1), nullptr) << "a deleted partner is forgotten";
        }
        dialog.Close();
        EXPECT_EQ(Task(speaker), kIntentRotateToAngle) << deleteListener;
        if (!deleteListener)
            EXPECT_EQ(Task(listener), kIntentRotateToAngle);
        EXPECT_EQ(dialog.GetPartner(0), nullptr);
    }
}
