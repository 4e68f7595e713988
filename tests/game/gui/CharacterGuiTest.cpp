// CharacterGui: the open-state rule with an item on the cursor and the scrap mode, the attribute
// buttons spending free points through the creature, the preview's turn by a drag, and the
// experience bar where two levels need the same experience.
#include "game/gui/CharacterGui.h"

#include "engine/gui/DXC_GuiManager.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "world/WorldCtrl.h"

#include "support/GuiScreen.h"

#include <gtest/gtest.h>

namespace {

class CharacterGuiTest : public ::testing::Test {
protected:
    CharacterGuiTest()
    {
        hero = dynamic_cast<CreatureObj_SF*>(ctrl.CreateCreature());
        ctrl.GetWorld().AddObj(hero, 0, false);
        sheet.SetCharacter(hero);
    }

    GuiScreen screen;
    SciFiGameCtrl ctrl;
    CharacterGui& sheet = ctrl.GetCharacterWindow();
    CreatureObj_SF* hero = nullptr;
};

bool AnyRaiseButtonOpen(CharacterGui& sheet)
{
    bool open = sheet.GetFourthButton().IsOpen() != 0;
    for (int32_t n = 0; n < CharacterGui::kAttributes; n++)
        open = open || sheet.GetRaiseButton(n).IsOpen() != 0;
    return open;
}

}  // namespace

TEST_F(CharacterGuiTest, OpeningAndClosingWaitForTheCursorAndEndScrapMode)
{
    int carried = 0;
    screen.manager.SetDragObject(&carried, "EquipmentItem", nullptr);
    sheet.SetOpenState(true);
    EXPECT_FALSE(sheet.IsOpen());  // refused while an item hangs on the cursor
    screen.manager.SetDragObject(nullptr, nullptr, nullptr);
    sheet.SetOpenState(true);
    ASSERT_TRUE(sheet.IsOpen());

    sheet.GetScrapToggle().Select(true);  // the toggle flips the game's scrap mode
    sheet.Render();
    EXPECT_TRUE(ctrl.IsScrapMode());
    screen.manager.SetDragObject(&carried, "EquipmentItem", nullptr);
    sheet.SetOpenState(false);
    EXPECT_TRUE(sheet.IsOpen());
    EXPECT_TRUE(ctrl.IsScrapMode());
    screen.manager.SetDragObject(nullptr, nullptr, nullptr);
    sheet.SetOpenState(false);
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_FALSE(ctrl.IsScrapMode());
}

// Raise buttons 1, 2 and 3 buy health, mana and shield: one point each, the button closes when
// none is left.
TEST_F(CharacterGuiTest, ARaiseClickSpendsOnePointOnItsAttribute)
{
    const struct {
        int32_t button;
        float CreatureCombatValues::*raised;
    } cases[] = {{0, &CreatureCombatValues::maxHealth},
                 {1, &CreatureCombatValues::maxMana},
                 {2, &CreatureCombatValues::maxShield}};
    sheet.SetOpenState(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        hero->SetPoints(0, 0);
        sheet.Render();
        EXPECT_FALSE(AnyRaiseButtonOpen(sheet));
        hero->SetPoints(1, 0);
        sheet.Render();
        ASSERT_TRUE(sheet.GetRaiseButton(c.button).IsOpen());
        const float before = hero->m_BaseValues.*c.raised;
        sheet.GetRaiseButton(c.button).Select(true);
        sheet.Render();
        EXPECT_EQ(hero->GetAdvancePoints(), 0);
        EXPECT_FLOAT_EQ(hero->m_BaseValues.*c.raised, before + 1.0f);
        sheet.Render();  // the frame after the last point closes the buttons
        EXPECT_FALSE(AnyRaiseButtonOpen(sheet));
        EXPECT_FLOAT_EQ(hero->m_BaseValues.*c.raised, before + 1.0f);  // spent once
    }
}

TEST_F(CharacterGuiTest, ADragInsideThePreviewTurnsItOnceItEnds)
{
    sheet.SetPos(0, 0);
    sheet.SetSize(600, 400);
    sheet.GetPreviewArea().SetPos(100, 100);
    sheet.GetPreviewArea().SetSize(200, 200);
    sheet.SetOpenState(true);

    sheet.OnMouse(0, DXC_GuiField::kMouseDragStarted, 10, 10);  // outside the preview
    sheet.OnMouse(0, DXC_GuiField::kMouseDropped, 110, 10);
    sheet.Render();
    EXPECT_FLOAT_EQ(sheet.GetTurnAngle(), 0.0f);

    screen.manager.AddWindow(&sheet);
    sheet.OnMouse(0, DXC_GuiField::kMouseDragStarted, 150, 150);
    EXPECT_TRUE(sheet.IsPreviewDragging());
    screen.manager.SetMousePos(200, 150);
    sheet.Render();
    EXPECT_NEAR(sheet.GetPreviewAngle(), 0.5f, 1e-5f);  // shown turned while the drag lasts
    EXPECT_FLOAT_EQ(sheet.GetTurnAngle(), 0.0f);
    sheet.OnMouse(0, DXC_GuiField::kMouseDropped, 250, 160);
    sheet.Render();
    EXPECT_NEAR(sheet.GetTurnAngle(), 1.0f, 1e-5f);  // 100 pixels at 0.01 radians each
    sheet.Render();
    EXPECT_NEAR(sheet.GetTurnAngle(), 1.0f, 1e-5f);  // the turn is added once
    EXPECT_NEAR(sheet.GetPreviewAngle(), 1.0f, 1e-5f);

    sheet.SetOpenState(false);
    sheet.SetOpenState(true);
    EXPECT_FLOAT_EQ(sheet.GetTurnAngle(), 0.0f);  // a new opening shows the front again
}

// The bare controller has no experience table: every level needs the same (unreachable) amount.
TEST_F(CharacterGuiTest, AnExperienceStepOfZeroLeavesTheBar)
{
    sheet.GetExperienceBar().SetFraction(0.25f);
    sheet.SetOpenState(true);
    sheet.Render();
    EXPECT_FLOAT_EQ(sheet.GetExperienceBar().GetFraction(), 0.25f);
}
