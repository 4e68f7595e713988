// HUDSkills and HUDSkillsRollup: the bar's three buttons and its press that opens or closes a
// slot's roll-up, the roll-up's column of buttons (none for 0), the pick that puts a skill on its
// slot and closes the roll-up, and the rule that keeps it open while the mouse is anywhere below
// its top edge within its width.
#include "game/gui/HUDSkillsRollup.h"

#include "game/ctrl/GameCtrl.h"
#include "game/gui/HUDSkills.h"

#include "HudTestSupport.h"

class HUDSkillsRollupTest : public HudTest {
protected:
    ~HUDSkillsRollupTest() override { g_LastFrameTime = 0.0f; }
};

TEST_F(HUDSkillsRollupTest, ButtonsStandInAColumn)
{
    HUDSkillsRollup rollup;
    screen.manager.AddWindow(&rollup);  // centring asks the GUI
    rollup.SetSize(74, 200);
    rollup.SetButtonCount(3);
    ASSERT_EQ(rollup.GetButtonCount(), 3);
    EXPECT_EQ(rollup.GetChildCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        int32_t x = 0, y = 0;
        rollup.GetButton(i).GetPos(x, y);
        EXPECT_EQ(x, 5) << i;  // centred: (74 - 64) / 2
        EXPECT_EQ(y, 5 + 59 * i) << i;
        EXPECT_FALSE(rollup.GetButton(i).IsAlwaysBright());
        EXPECT_TRUE(rollup.GetButton(i).IsHotkeyEnabled());  // its buttons still take hotkeys
    }
    rollup.SetButtonCount(0);
    EXPECT_EQ(rollup.GetChildCount(), 0);
    rollup.SetOpenState(true);
    EXPECT_EQ(rollup.OnMouse(0, DXC_GuiField::kMousePressed, 10, 10), &rollup);
    EXPECT_TRUE(rollup.IsOpen());  // an empty roll-up changes nothing
}

// The skill bar's press toggles the slot's roll-up, which the controller fills with the learnt
// skills of the slot; a pick there puts the skill on the bar and closes the roll-up.
TEST_F(HUDSkillsRollupTest, BarPressOpensTheRollupAndAPickSetsTheSlot)
{
    AddSkill("NoOffensive", 2, false, 1).noSkill = true;
    AddSkill("aim", 2, true, 1);
    SkillTreeEntry& burst = AddSkill("burst", 2, true, 1);
    AddSkill("heal", 1, true, 1);
    HUDSkills& bar = ctrl.GetHudSkills();
    int32_t x = 0, y = 0;
    bar.GetButton(1).GetPos(x, y);
    EXPECT_EQ(x, 91);
    EXPECT_FALSE(bar.GetButton(1).IsAlwaysBright());
    EXPECT_FALSE(bar.GetButton(1).IsHotkeyEnabled());
    bar.SetOpenState(true);
    EXPECT_EQ(bar.OnMouse(0, DXC_GuiField::kMousePressed, x + 3, 3), &bar);
    HUDSkillsRollup& rollup = ctrl.GetSkillRollup(1);
    ASSERT_TRUE(rollup.IsOpen());
    ASSERT_EQ(rollup.GetButtonCount(), 2);
    EXPECT_FALSE(ctrl.GetSkillRollup(0).IsOpen());

    int32_t pickX = 0, pickY = 0;
    int32_t pick = rollup.GetButton(0).GetSkill() == &burst ? 0 : 1;
    rollup.GetButton(pick).GetPos(pickX, pickY);
    EXPECT_EQ(rollup.OnMouse(0, DXC_GuiField::kMousePressed, pickX + 1, pickY + 1), &rollup);
    EXPECT_EQ(ctrl.GetShownSkill(2), &burst);
    EXPECT_EQ(bar.GetButton(1).GetSkill(), &burst);
    EXPECT_FALSE(rollup.IsOpen());

    bar.OnMouse(0, DXC_GuiField::kMousePressed, x + 3, 3);
    ASSERT_TRUE(rollup.IsOpen());
    bar.OnMouse(0, DXC_GuiField::kMousePressed, x + 3, 3);  // pressed again: closed
    EXPECT_FALSE(rollup.IsOpen());
}

TEST_F(HUDSkillsRollupTest, StaysOpenWhileTheMouseIsBelowItsTopWithinItsWidth)
{
    HUDSkillsRollup rollup;
    rollup.SetRect(100, 200, 174, 330);
    screen.manager.AddWindow(&rollup);
    rollup.SetButtonCount(2);
    rollup.SetOpenState(true);
    g_LastFrameTime = 0.3f;
    const struct {
        int32_t x, y;
        bool open;
    } steps[] = {
        {120, 250, true},  // on a button
        {120, 470, true},  // below its last button, near the screen's bottom
        {60, 250, true},   // away 0.3 s
        {120, 150, true},  // above it: away 0.6 s
        {120, 460, true},  // back: the time starts again
        {173, 199, true},
        {174, 300, true},  // 0.6 s
        {10, 10, false},   // 0.9 s
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        MouseAt(step.x, step.y);
        rollup.Render();
        EXPECT_EQ(rollup.IsOpen() != 0, step.open);
    }
    rollup.SetOpenState(true);
    EXPECT_EQ(rollup.GetAwayTime(), 0.0);
}
