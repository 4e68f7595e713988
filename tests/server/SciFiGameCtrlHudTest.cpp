// The HUD in the running game on a copy of the sample game: the server builds it with the
// controller, never attaches or draws it, and still gives the skill bar its skills; a client's
// skill button learns and raises the sample's heal skill through the rules (its hotkey carried),
// the skill bar opens the slot's roll-up and a pick there sets the slot, and the main bar reads
// the sample hero's values.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "game/gui/SkillButton.h"
#include "scifi/input/SciFiInputCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"

#include "support/SampleServerGame.h"

#include <gtest/gtest.h>

namespace {

class SciFiGameCtrlHudServerTest : public SampleServerGame<SciFiGameServer> {};
class SciFiGameCtrlHudClientTest : public SampleServerGame<SciFiGameCtrl> {};

}  // namespace

TEST_F(SciFiGameCtrlHudServerTest, TheServersHudIsBuiltNeverDrawnAndHoldsTheSkills)
{
    Start();
    auto* hero = dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar());
    ASSERT_NE(hero, nullptr);
    DedicatedServer::RunFrames(*ctrl, 10);
    HUD_MainBar& bar = ctrl->GetHudMainBar();
    EXPECT_EQ(bar.GetParent(), nullptr);
    EXPECT_EQ(bar.GetHealthNumber(), 0);  // never refreshed
    EXPECT_FLOAT_EQ(bar.GetHealthBar().m_Level, 0.0f);
    EXPECT_EQ(ctrl->GetMonsterHealthBar().GetParent(), nullptr);
    EXPECT_EQ(ctrl->GetHudSkills().GetButton(1).GetSkill(), ctrl->FindSkill(String("strike")));
    EXPECT_EQ(ctrl->GetHudSkills().GetButton(2).GetSkill(), ctrl->FindSkill(String("drill")));
}

TEST_F(SciFiGameCtrlHudClientTest, SkillButtonsLearnThroughTheRulesAndTheBarPicksSlots)
{
    Start();
    auto* hero = dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar());
    ASSERT_NE(hero, nullptr);
    hero->SetPoints(0, 2);
    SkillTreeEntry* heal = ctrl->FindSkill(String("heal"));
    SkillTreeEntry* heal2 = ctrl->FindSkill(String("heal2"));
    ASSERT_FALSE(heal->learned);

    SkillButton button;
    button.SetSkill(heal);
    ASSERT_EQ(button.OnMouse(0, DXC_GuiField::kMouseClicked, 1, 1), &button);
    EXPECT_TRUE(heal->learned);
    EXPECT_EQ(ctrl->GetShownSkill(1), heal);  // the first learnt active skill takes its slot
    auto* input = dynamic_cast<SciFiInputCtrl*>(hero->m_InputCtrl);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetSkillSlot(1, false, false), heal);
    ctrl->SetQuickSlot(2, heal);
    button.OnMouse(0, DXC_GuiField::kMouseClicked, 1, 1);
    EXPECT_TRUE(heal2->learned);
    EXPECT_EQ(button.GetSkill(), heal2);
    EXPECT_EQ(ctrl->GetQuickSlot(2), heal2);
    EXPECT_EQ(hero->GetSkillPoints(), 0);

    HUDSkills& skillBar = ctrl->GetHudSkills();
    int32_t x = 0, y = 0;
    skillBar.GetButton(0).GetPos(x, y);
    skillBar.OnMouse(0, DXC_GuiField::kMousePressed, x + 1, y + 1);
    HUDSkillsRollup& rollup = ctrl->GetSkillRollup(0);
    ASSERT_TRUE(rollup.IsOpen());
    ASSERT_EQ(rollup.GetButtonCount(), int32_t(ctrl->GetRollupSkills(1).size()));
    SkillTreeEntry* offered = rollup.GetButton(0).GetSkill();
    ASSERT_EQ(offered, ctrl->GetRollupSkills(1)[0]);
    rollup.GetButton(0).GetPos(x, y);
    rollup.OnMouse(0, DXC_GuiField::kMousePressed, x + 1, y + 1);
    EXPECT_FALSE(rollup.IsOpen());
    EXPECT_EQ(ctrl->GetShownSkill(1), offered);
    EXPECT_EQ(input->GetSkillSlot(1, false, false), offered);

    HUD_MainBar& bar = ctrl->GetHudMainBar();
    bar.Update();
    EXPECT_EQ(bar.GetHealthNumber(), HUD_MainBar::HealthNumber(hero->GetHealth(), hero->GetMaxHealth()));
    EXPECT_GT(bar.GetHealthNumber(), 0);
    EXPECT_FLOAT_EQ(bar.GetHealthBar().m_Level, hero->GetHealth() / hero->GetMaxHealth());
}
