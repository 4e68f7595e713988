// HUD_MainBar: the two percentages at their edges, and a frame of the bar with a main character
// of the test's: the bars' values and help texts copied to the fields over them, the blinking
// buttons, the markers, the "100" picture and the dim leading zero; nothing refreshed without a
// main character, and a blocked character keeping what it showed.
#include "game/gui/HUD_MainBar.h"

#include "HudTestSupport.h"

#include <memory>

TEST(HUD_MainBarNumbersTest, PercentagesAtTheirEdges)
{
    const struct {
        float value, maximum;
        int32_t health, energy;
    } cases[] = {
        {0.4f, 100.0f, 1, 0},  // a little health left is never 0
        {0.0f, 100.0f, 0, 0},   {57.9f, 100.0f, 57, 57}, {100.0f, 100.0f, 100, 100},
        {250.0f, 100.0f, 100, 100}, {-5.0f, 100.0f, 0, 0}, {5.0f, 0.0f, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HUD_MainBar::HealthNumber(c.value, c.maximum), c.health) << c.value << " " << c.maximum;
        EXPECT_EQ(HUD_MainBar::EnergyNumber(c.value, c.maximum), c.energy) << c.value << " " << c.maximum;
    }
    EXPECT_EQ(HUD_MainBar::FormatDodgeHelp(wString(u"%.1f dodges"), 1.5f, 2.0f), wString(u"1.5 dodges"));
    EXPECT_EQ(HUD_MainBar::FormatDodgeHelp(wString(u"%s dodges"), 1.5f, 2.0f), wString(u"%s dodges"));
}

class HUD_MainBarTest : public HudTest {
protected:
    HUD_MainBarTest()
    {
        screen.manager.AddWindow(&bar);
        bar.SetOpenState(true);
        for (int32_t i = 0; i < HUD_MainBar::kMenuButtons; ++i)
            bar.GetMenuButton(i).SetLabel(wString());  // only the numbers write text
        DXC_Gfx& gfx = screen.device.Gfx();
        gfx.CreateSolidTexture(bar.GetHundredPicture(), 4, 0xFFFFFFFFu);
        gfx.CreateSolidTexture(bar.GetMarkerPicture(0), 4, 0xFFFFFFFFu);
        gfx.CreateSolidTexture(bar.GetMarkerPicture(1), 4, 0xFFFFFFFFu);
        hero.m_Values.maxHealth = 200.0f;
        hero.m_Values.maxMana = 80.0f;
        hero.m_Values.maxShield = 10.0f;
        hero.m_Values.maxDodge = 2.0f;
        hero.m_Health = 200.0f;
        hero.m_Mana = 4.0f;
        hero.m_ShieldEnergy = 0.0f;
        hero.m_DodgeEnergy = 0.9998f;
    }
    // The textured quads of a frame of the bar; its text goes in glyph batches.
    int32_t Frame()
    {
        screen.device.Journal().Clear();
        screen.manager.Render(false, true);  // the GUI's frame writes out the text
        return QuadsDrawn(screen.device.Journal());
    }

    HUD_MainBar bar;
};

TEST_F(HUD_MainBarTest, FrameRefreshesBarsNumbersAndMarkers)
{
    bar.GetHealthBar().SetHelpText(wString(u"%i/%i"), 1, nullptr);
    hero.SetPoints(2, 0);
    ctrl.GetMissionLog().AddEntry(MissionLogGui::kNews, String("q_news"));
    Frame();
    EXPECT_EQ(bar.GetHealthNumber(), 100);
    EXPECT_EQ(bar.GetEnergyNumber(), 5);
    EXPECT_FLOAT_EQ(bar.GetHealthBar().m_Level, 1.0f);
    EXPECT_FLOAT_EQ(bar.GetEnergyBar().m_Level, 0.05f);
    EXPECT_FLOAT_EQ(bar.GetShieldBar().m_Level, 0.0f);
    EXPECT_FLOAT_EQ(bar.GetDodgeBar().m_Level, 0.4999f);
    EXPECT_EQ(bar.GetHealthBar().GetHelpText(), wString(u"200/200"));
    EXPECT_EQ(bar.GetHealthHelpField().GetHelpText(), wString(u"200/200"));
    EXPECT_TRUE(bar.GetMenuButton(HUD_MainBar::kCharacterSheet).IsBlinking());  // attribute points
    EXPECT_FALSE(bar.GetMenuButton(HUD_MainBar::kSkills).IsBlinking());
    EXPECT_TRUE(bar.GetMenuButton(HUD_MainBar::kMissionLog).IsBlinking());  // a new entry
    // The energy's number stands at x 788, off this 640-pixel screen: only the health's shows.
    EXPECT_EQ(GlyphsDrawn(screen.device.Journal()), 0);
    // The "100" picture stands for the health number, no marker yet: the dodge is short of 0.9999.
    EXPECT_EQ(LastQuadRect(bar.GetHundredPicture())[0], 266);
    EXPECT_EQ(LastQuadRect(bar.GetMarkerPicture(1))[0], 0);

    hero.m_ShieldEnergy = 3.0f;
    hero.m_DodgeEnergy = 0.99995f;
    hero.m_Health = 0.4f;
    bar.GetHundredPicture().Release();
    screen.device.Gfx().CreateSolidTexture(bar.GetHundredPicture(), 4, 0xFFFFFFFFu);
    Frame();
    EXPECT_EQ(bar.GetHealthNumber(), 1);
    EXPECT_EQ(LastQuadRect(bar.GetMarkerPicture(0))[0], 20);
    EXPECT_EQ(LastQuadRect(bar.GetMarkerPicture(1))[0], 935);
    EXPECT_EQ(LastQuadRect(bar.GetHundredPicture())[0], 0);  // digits now
    EXPECT_EQ(GlyphsDrawn(screen.device.Journal()), 2);  // a dim "0" before the "1"
    hero.m_Frozen = 1;  // blocked: the numbers stay
    hero.m_Health = 150.0f;
    Frame();
    EXPECT_EQ(bar.GetHealthNumber(), 1);
}

TEST_F(HUD_MainBarTest, WithoutMainCharacterNothingIsRefreshedAndTheSheetsStopBlinking)
{
    auto other = std::make_unique<CreatureObj_SF>();
    other->SetPoints(1, 1);
    ctrl.SetMainCharacter(other.get());
    ctrl.GetMissionLog().AddEntry(MissionLogGui::kNews, String("q_news"));
    other->m_Values.maxHealth = 10.0f;
    other->m_Health = 5.0f;
    Frame();
    ASSERT_EQ(bar.GetHealthNumber(), 50);
    ASSERT_TRUE(bar.GetMenuButton(HUD_MainBar::kSkills).IsBlinking());
    other.reset();  // gone: no main character
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(bar.GetHealthNumber(), 50);
    EXPECT_FLOAT_EQ(bar.GetHealthBar().m_Level, 0.5f);
    EXPECT_FALSE(bar.GetMenuButton(HUD_MainBar::kCharacterSheet).IsBlinking());
    EXPECT_FALSE(bar.GetMenuButton(HUD_MainBar::kSkills).IsBlinking());
    EXPECT_TRUE(bar.GetMenuButton(HUD_MainBar::kMissionLog).IsBlinking());
}

// The controller answers the bar's menu buttons: each click toggles its window, which replaces
// the other sheet.
TEST_F(HUD_MainBarTest, MenuButtonsToggleTheirWindows)
{
    HUD_MainBar& own = ctrl.GetHudMainBar();
    const struct {
        int32_t button;
        bool character, skillTree, missionLog;
    } steps[] = {
        {HUD_MainBar::kSkills, false, true, false},
        {HUD_MainBar::kCharacterSheet, true, false, false},
        {HUD_MainBar::kMissionLog, false, false, true},
        {HUD_MainBar::kMissionLog, false, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        own.GetMenuButton(step.button).Select(true);
        ctrl.HandleHudButtons();
        ctrl.HandleHudButtons();  // a click counts once
        EXPECT_EQ(ctrl.GetCharacterWindow().IsOpen() != 0, step.character);
        EXPECT_EQ(ctrl.GetSkillTreeWindow().IsOpen() != 0, step.skillTree);
        EXPECT_EQ(ctrl.GetMissionLog().IsOpen() != 0, step.missionLog);
    }
}
