// ScriptFamilyGameAtoG: constants and counts with their refusals, the texts of "Error" and the
// silent GUI calls, the input switches, the countdown, the camera's stored values, the auto-save
// request and the end of the program.
#include "ScriptFuncsTestSupport.h"

#include "game/ctrl/StateManager.h"
#include "platform/Clipboard.h"

#include "support/GuiScreen.h"
#include "support/TenPixelFont.h"

TEST_F(ScriptFuncsTest, GameStateQueriesAndTheirRefusals)
{
    ctrl->GetConstants().SetValue("DOOR_OPEN", 3.5);
    ctrl->SetGameTime(12.25);
    const struct {
        const char* call;
        int32_t type;
        double value;
        const char* error;
    } cases[] = {
        {"GetCfgConstant(\"DOOR_OPEN\")", kScriptFloat, 3.5, nullptr},
        {"GetCfgConstant(\"NO_SUCH\")", kScriptFloat, 0.0, "Constant not found NO_SUCH"},
        {"GetCfgConstant(3)", kScriptFloat, 0.0, "Invalid arguments in function GetCfgConstant"},
        {"GetGameTime()", kScriptFloat, 12.25, nullptr},
        {"GetNumPlayers()", kScriptInt, 0.0, nullptr},
        {"GetNumPlayers(1)", kScriptInt, 0.0, "Invalid arguments in function GetNumPlayers"},
        {"GetNumberOfDigits()", kScriptInt, 2.0, nullptr},
        {"GetGameSpeed(1)", kScriptFloat, 0.0, "Invalid arguments in function GetGameSpeed"},
        {"GetGameMode()", kScriptInt, 0.0, nullptr},
        {"GetCameraPitch()", kScriptFloat, 90.0, nullptr},  // a stored pitch of 0
        {"GetCountDown()", kScriptFloat, -1.0, nullptr},
    };
    for (const auto& test : cases) {
        ClearRecords();
        const ScriptValue result = Eval(test.call);
        EXPECT_EQ(result.m_Type, test.type) << test.call;
        EXPECT_DOUBLE_EQ(test.type == kScriptInt ? double(result.m_Integer) : result.m_Number, test.value)
            << test.call;
        EXPECT_EQ(ctrl->errors.size(), test.error ? 1u : 0u) << test.call;
        if (test.error) {
            EXPECT_EQ(ErrorsWith(test.error), 1) << test.call;
        }
    }
    const ScriptValue time = Eval("GetLocalTimeString()");
    ASSERT_EQ(time.m_Type, kScriptString);
    EXPECT_EQ(time.m_Text.TextLength(), 5);  // hours and minutes, no seconds
    EXPECT_EQ(time.m_Text.c_str()[2], ':');
}

// The text is built of every argument by its type; the GUI and the clipboard take it and change
// nothing on the server.
TEST_F(ScriptFuncsTest, ErrorTextsAndTheCallsWithoutGui)
{
    Run("Error(5, \"x\"); Error(\"a\", 1.5);");
    ASSERT_EQ(ctrl->errors.size(), 2u);
    EXPECT_EQ(ErrorsWith("5x"), 1);
    EXPECT_EQ(ErrorsWith("a1.50"), 1);

    ClearRecords();
    Run("AddToSelectMenu(\"one\", 1); CloseSelectMenu(); CopyToClipboard(\"c\"); CloseGui(); FreeUnusedEffects();");
    EXPECT_TRUE(ctrl->errors.empty());
    EXPECT_TRUE(ctrl->forwarded.empty());
    Run("Error(); CloseGui(1); AddToSelectMenu();");
    EXPECT_EQ(ErrorsWith("Invalid arguments in function Error"), 1);
    EXPECT_EQ(ErrorsWith("Invalid arguments in function CloseGui"), 1);
    EXPECT_EQ(ErrorsWith("Invalid arguments in function AddToSelectMenu"), 1);
}

// With a GUI a script opens the menu, fills it and pauses at its return; a click on the second
// entry resumes it with 2 in "dlgAnswer", closing the menu under a waiting script resumes it with
// 0. The clipboard takes the text built of every argument; "CloseGui" closes the front window.
TEST_F(ScriptFuncsTest, SelectMenuClipboardAndCloseGuiWithAGui)
{
    GuiScreen screen(true);
    DXC_Font font;
    MakeTenPixelFont(screen.device.Gfx(), font);
    screen.manager.SetDefaultFont(&font, 0xFFFFFFFFu);
    SelectMenu& menu = ctrl->GetSelectMenu();
    menu.SetRect(100, 50, 400, 250);
    screen.manager.AddWindow(&menu);
    auto resume = [&] {
        ctrl->GetWorld().ProcessWorldEvents();
        ctrl->GetWorld().ProcessWorldEvents();
    };

    Run("SelectMenu(\"Pick one\"); AddToSelectMenu(\"apple\"); AddToSelectMenu(\"pear \", 2); iTmp[1] = 1; return;"
        " iTmp[1] = 10 + dlgAnswer;");
    EXPECT_TRUE(ctrl->errors.empty());
    EXPECT_EQ(*ctrl->GetScriptTempInt(1), 1);
    ASSERT_TRUE(menu.IsOpen());
    EXPECT_TRUE(menu.GetTitle() == wString(u"Pick one"));
    ASSERT_EQ(menu.GetNumLines(), 2);
    EXPECT_EQ(std::string(menu.GetLine(1).ToNarrow().c_str()), "pear 2");
    EXPECT_GE(menu.GetWaitingScript(), 0);
    screen.Frame(1.0, 0, 0);  // laid out
    const DXC_GuiTextEntry* second = menu.GetEntry(1);
    ASSERT_NE(second, nullptr);
    const float y = 66 + second->top + second->height * 0.5f;
    screen.Frame(1.1, 130, y);
    screen.mouse.SetButtonDown(0, true);
    screen.Frame(1.2, 130, y);
    screen.mouse.SetButtonDown(0, false);
    screen.Frame(1.3, 130, y);
    screen.Frame(1.4, 130, y);
    EXPECT_EQ(menu.GetWaitingScript(), -1);
    EXPECT_EQ(ctrl->GetMenuChoice(), 2);
    resume();
    EXPECT_EQ(*ctrl->GetScriptTempInt(1), 12);

    Run("SelectMenu(\"Again\"); AddToSelectMenu(\"only\"); return; iTmp[2] = 20 + dlgAnswer;");
    Run("CloseSelectMenu();");
    EXPECT_FALSE(menu.IsOpen());
    resume();
    EXPECT_EQ(*ctrl->GetScriptTempInt(2), 20);
    EXPECT_TRUE(ctrl->errors.empty());

    Run("CopyToClipboard(1, 2.5, \"x\");");
    EXPECT_EQ(Platform::GetClipboardTextNarrow(), "12.50x");

    Run("SelectMenu(\"Front\"); return;");
    EXPECT_TRUE(menu.IsOpen());
    Run("CloseGui();");
    EXPECT_FALSE(menu.IsOpen());
    resume();  // the closed menu resumed its script, which ends
    EXPECT_TRUE(ctrl->errors.empty());
    screen.manager.GetRoot().RemoveChild(&menu);
    menu.SetManager(nullptr);
}

// Without a GUI (the server) the menu opens for no one: the script ends at its return and
// nothing waits.
TEST_F(ScriptFuncsTest, SelectMenuWithoutAGuiWaitsForNothing)
{
    Run("SelectMenu(\"Pick\"); AddToSelectMenu(\"a\"); iTmp[4] = 4; return; iTmp[4] = 5;");
    EXPECT_TRUE(ctrl->errors.empty());
    EXPECT_EQ(*ctrl->GetScriptTempInt(4), 4);
    EXPECT_EQ(ctrl->GetSelectMenu().GetWaitingScript(), -1);
    EXPECT_EQ(ctrl->GetSelectMenu().GetNumLines(), 1);
}

TEST_F(ScriptFuncsTest, InputSwitchesAndTheCountDownGoToTheClients)
{
    Run("DisableInput(); DisableInput(1); EnableInput(1);");
    EXPECT_FALSE(ctrl->IsInputTypeEnabled(0));
    EXPECT_TRUE(ctrl->IsInputTypeEnabled(1));
    ASSERT_EQ(ctrl->forwarded.size(), 3u);
    EXPECT_EQ(ctrl->forwarded[1].name, "DisableInput");
    EXPECT_EQ(ctrl->forwarded[1].count, 1);

    ClearRecords();
    Run("EnableInput(2);");
    EXPECT_EQ(ErrorsWith("Invalid input type:2"), 1);
    EXPECT_TRUE(ctrl->forwarded.empty());
    EXPECT_FALSE(ctrl->IsInputTypeEnabled(0));

    ClearRecords();
    Run("CountDown(30, \"boom\");");
    EXPECT_FLOAT_EQ(ctrl->GetWorld().GetCountDown(), 30.0f);
    EXPECT_FLOAT_EQ(ctrl->GetWorld().GetCountDownTotal(), 30.0f);
    EXPECT_STREQ(ctrl->GetWorld().GetCountDownLabel().c_str(), "boom");
    ASSERT_EQ(ctrl->forwarded.size(), 1u);
    EXPECT_FLOAT_EQ(Eval("GetCountDown()").m_Number, 30.0);
    Run("CountDown(5, 6);");
    EXPECT_EQ(ErrorsWith("Invalid arguments in function CountDown"), 1);
    EXPECT_FLOAT_EQ(ctrl->GetWorld().GetCountDown(), 30.0f);
}

// One request per 60 seconds of game time; the end of the program is the quit state.
TEST_F(ScriptFuncsTest, AutoSaveAsksOncePerMinuteAndExitProgramQuits)
{
    const uint8_t option = g_Options.autoSave;
    g_Options.autoSave = 1;
    ctrl->SetGameTime(100.0);
    Run("AutoSave();");
    EXPECT_TRUE(ctrl->IsAutoSaveRequested());
    ctrl->OnAutoSaveDone();
    ctrl->SetGameTime(130.0);
    Run("AutoSave();");
    EXPECT_FALSE(ctrl->IsAutoSaveRequested());
    ctrl->SetGameTime(160.0);
    Run("AutoSave();");
    EXPECT_TRUE(ctrl->IsAutoSaveRequested());

    Run("ExitProgram();");  // without a state manager nothing happens
    StateManager stateManager;
    ctrl->SetStateManager(&stateManager);
    Run("ExitProgram();");
    EXPECT_EQ(stateManager.GetState(), StateManager::kStateQuit);
    ctrl->SetStateManager(nullptr);
    EXPECT_TRUE(ctrl->errors.empty());
    g_Options.autoSave = option;
}
