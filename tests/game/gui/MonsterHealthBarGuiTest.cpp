// MonsterHealthBarGui: the fill of the target's health (clamped; a maximum of 0 or below gives an
// empty bar), the caption with the localised word "level" (missing: an empty word between its
// blanks), the creature's colour, and the bar closing itself at the first frame without a target,
// also when the creature was destroyed while shown.
#include "game/gui/MonsterHealthBarGui.h"

#include "HudTestSupport.h"

#include <limits>
#include <memory>

class MonsterHealthBarGuiTest : public HudTest {
protected:
    MonsterHealthBarGuiTest() { screen.manager.AddWindow(&bar); }

    MonsterHealthBarGui bar;
};

TEST_F(MonsterHealthBarGuiTest, FillCaptionAndColourOfTheTarget)
{
    EXPECT_FALSE(bar.IsOpen());
    auto monster = std::make_unique<CreatureObj_SF>();
    monster->m_Name = wString(u"Drone");
    monster->m_Level = 4;
    monster->m_TintColour = 0xFF20C040u;
    const struct {
        float health, maximum, fill;
    } cases[] = {
        {30.0f, 120.0f, 0.25f}, {150.0f, 120.0f, 1.0f}, {-3.0f, 120.0f, 0.0f}, {10.0f, 0.0f, 0.0f},
        {10.0f, -5.0f, 0.0f},   {std::numeric_limits<float>::quiet_NaN(), 10.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        monster->m_Values.maxHealth = c.maximum;
        monster->m_Health = c.health;
        bar.SetTarget(monster.get());
        ASSERT_TRUE(bar.IsOpen());
        bar.Render();
        EXPECT_FLOAT_EQ(bar.GetFill(), c.fill);
    }
    // No database: the word is missing, its blanks stay.
    EXPECT_EQ(bar.GetCaption(), wString(u"Drone -  4"));
    EXPECT_EQ(MonsterHealthBarGui::BuildCaption(wString(u"Drone"), wString(u"Level"), 4, false),
              wString(u"Drone - Level 4"));
    EXPECT_EQ(MonsterHealthBarGui::BuildCaption(wString(u"Drone"), wString(u"Level"), 4, true), wString(u"Drone"));
    EXPECT_EQ(bar.GetCaptionField().GetColour(), 0xFF20C040u);

    monster.reset();  // destroyed while shown: the next frame closes the bar
    bar.Render();
    EXPECT_FALSE(bar.IsOpen());
    EXPECT_EQ(bar.GetTarget(), nullptr);
    EXPECT_EQ(bar.GetCaptionField().GetColour(), 0xFFFFFFFFu);
    bar.SetTarget(nullptr);
    EXPECT_FALSE(bar.IsOpen());
}
