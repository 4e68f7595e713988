// MiniMapGui: the map projection at four camera angles, markers inside the map area and arrows on
// the edge a player crosses first, a level without a map scale, the quest markers from the story
// stages and their rebuilding when a marked object goes, and the experience bar.
#include "game/gui/MiniMapGui.h"

#include "game/ctrl/StoryVariable.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "world/WorldCtrl.h"

#include "support/GuiScreen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Single-precision pi for the camera angles; the turns in the tests below are built from it.
constexpr float kPi = 3.14159265f;

// Each test gets a fresh screen, controller and mini-map window; map is a reference into the
// controller, so it must stay declared after ctrl, which is built first.
class MiniMapGuiTest : public ::testing::Test {
protected:
    MiniMapGuiTest()
    {
        // Scale 1 on both axes and no offsets, so on the unturned map a world point's map
        // coordinates are its own x and y, as the marker cases rely on.
        ctrl.SetMapValues(1.0f, 1.0f, 0, 0);
        TurnCamera(-kPi / 2);  // the map is the world unturned
        // The three pictures get real 8 x 8 textures so that drawing records quads of a known
        // size; the marker rectangles checked below are the place plus or minus 4.
        for (DXC_Texture* picture : {&map.GetPicture(MiniMapGui::kQuestMarker), &map.GetPicture(MiniMapGui::kPlayerArrow),
                                     &map.GetPicture(MiniMapGui::kMap)})
            screen.device.Gfx().CreateTexture(picture, 8, 8, 4, -1, 1);
        screen.device.Gfx().SetViewPort(100, 50, 300, 250, 0.0f, 1.0f);  // centre (200, 150)
    }

    void TurnCamera(float angle)
    {
        // The camera sits at the origin looking along (cos angle, sin angle, 0) in the ground
        // plane, with z as up.
        ctrl.GetWorld().SetCameraVectors(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(std::cos(angle), std::sin(angle), 0.0f),
                                         D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    }

    // Each call adds one more creature to the world; earlier ones stay there for the rest of the
    // test.
    WorldElem* NewElement(float x, float y, const char* worldID = "")
    {
        CreatureObj* creature = ctrl.CreateCreature();
        ctrl.GetWorld().AddObj(creature, 0, false);
        creature->SetPosNoGround(x, y);
        creature->m_WorldID = worldID;
        return creature;
    }

    GuiScreen screen;
    SciFiGameCtrl ctrl;
    MiniMapGui& map = ctrl.GetMiniMapWindow();
};

}  // namespace

TEST_F(MiniMapGuiTest, WorldToMapScalesShiftsAndTurnsWithTheCamera)
{
    // Scales 2 and 4 with offsets 3 and -5: world (100, 60) becomes (100 / 2 - 3, 60 / 4 + 5) =
    // (47, 20) before the map turns, which is mx and my below.
    ctrl.SetMapValues(2.0f, 4.0f, 3, -5);
    for (float camera : {0.0f, kPi / 2, 2.5f, -kPi / 4}) {
        SCOPED_TRACE(camera);
        TurnCamera(camera);
        // The expected turn comes from the world's own camera angle, so each angle checks the
        // rotation formula rather than fixed results.
        const float a = -(ctrl.GetWorld().GetCameraAngle() + 1.5707964f);
        const float mx = 100.0f / 2.0f - 3.0f, my = 60.0f / 4.0f + 5.0f;
        D3DXVECTOR2 out;
        ASSERT_TRUE(map.WorldToMap(100.0f, 60.0f, out));
        EXPECT_NEAR(out.x, mx * std::cos(a) - my * std::sin(a), 1e-4f);
        EXPECT_NEAR(out.y, mx * std::sin(a) + my * std::cos(a), 1e-4f);
    }
}

// The area is 200 x 200 around (200, 150); an arrow keeps half the 8-pixel marker inside it.
TEST_F(MiniMapGuiTest, MarkersInsideAndArrowsOnTheFirstEdgeCrossed)
{
    // Each case places an element at (x, y) and states what DrawMarker returns; with the fixture's
    // unturned, unscaled map these are also its map coordinates around the centre.
    const struct {
        const char* setting;
        float x, y;
        bool withArrow;
        MiniMapGui::MarkerDraw::Kind kind;
        float drawnX, drawnY;
    } cases[] = {
        {"inside", 30.0f, -40.0f, false, MiniMapGui::MarkerDraw::kMarker, 30.0f, -40.0f},
        {"inside, an arrow allowed", -90.0f, 50.0f, true, MiniMapGui::MarkerDraw::kMarker, -90.0f, 50.0f},
        {"right edge", 300.0f, 0.0f, true, MiniMapGui::MarkerDraw::kArrow, 96.0f, 0.0f},
        {"top edge", 0.0f, -500.0f, true, MiniMapGui::MarkerDraw::kArrow, 0.0f, -96.0f},
        {"bottom edge misses, left edge", -400.0f, 100.0f, true, MiniMapGui::MarkerDraw::kArrow, -96.0f, 24.0f},
        {"outside, no arrow", 300.0f, 0.0f, false, MiniMapGui::MarkerDraw::kNothing, 0.0f, 0.0f},
    };
    DXC_Texture& marker = map.GetPicture(MiniMapGui::kQuestMarker);
    DXC_Texture& arrow = map.GetPicture(MiniMapGui::kPlayerArrow);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // For the left-edge case, (-400, 100) is shrunk until it meets an edge: the left edge x =
        // -96 needs the factor 96 / 400 = 0.24, giving y = 24, while the bottom edge y = 96 would
        // need 0.96 and put x at -384, far outside.
        WorldElem* element = NewElement(c.x, c.y);
        // Clearing the journal first makes QuadsDrawn count only this one call.
        screen.device.Journal().Clear();
        const MiniMapGui::MarkerDraw drawn = map.DrawMarker(element, marker, c.withArrow ? &arrow : nullptr, 0xFFFFFFFFu);
        ASSERT_EQ(drawn.kind, c.kind);
        if (c.kind == MiniMapGui::MarkerDraw::kNothing) {
            EXPECT_EQ(QuadsDrawn(screen.device.Journal()), 0);
            continue;
        }
        EXPECT_NEAR(drawn.x, c.drawnX, 1e-4f);
        EXPECT_NEAR(drawn.y, c.drawnY, 1e-4f);
        const bool isArrow = c.kind == MiniMapGui::MarkerDraw::kArrow;
        // Arrows turn toward the element, atan2(y, x) plus a quarter turn; markers are drawn
        // unturned.
        EXPECT_NEAR(drawn.angle, isArrow ? std::atan2(c.y, c.x) + 1.5707964f : 0.0f, 1e-5f);
        if (!isArrow)  // unturned: the quad's rectangle is the picture around its place
            EXPECT_EQ(LastQuadRect(marker), (std::array<int32_t, 4>{int32_t(200 + c.drawnX) - 4,
                                                                   int32_t(150 + c.drawnY) - 4,
                                                                   int32_t(200 + c.drawnX) + 4,
                                                                   int32_t(150 + c.drawnY) + 4}));
        EXPECT_EQ(QuadsDrawn(screen.device.Journal()), 1);
    }
}

TEST_F(MiniMapGuiTest, AMapScaleOfZeroPlacesNothing)
{
    WorldElem* element = NewElement(10.0f, 10.0f);
    // Each pass zeroes just one of the two scales: either axis at zero is enough.
    for (const std::array<float, 2> scale : {std::array<float, 2>{0.0f, 1.0f}, std::array<float, 2>{1.0f, 0.0f}}) {
        ctrl.SetMapValues(scale[0], scale[1], 0, 0);
        D3DXVECTOR2 out;
        EXPECT_FALSE(map.WorldToMap(10.0f, 10.0f, out));
        screen.device.Journal().Clear();
        // Even with an arrow picture given, an element that cannot be placed draws neither marker
        // nor arrow.
        EXPECT_EQ(map.DrawMarker(element, map.GetPicture(MiniMapGui::kQuestMarker),
                                 &map.GetPicture(MiniMapGui::kPlayerArrow), 0xFFFFFFFFu)
                      .kind,
                  MiniMapGui::MarkerDraw::kNothing);
        EXPECT_EQ(QuadsDrawn(screen.device.Journal()), 0);
    }
}

// The story's stage reached names world IDs; every object of those IDs is marked once. An object
// that goes makes the next frame rebuild the list and end its marker pass there.
TEST_F(MiniMapGuiTest, QuestMarkersFollowTheStagesAndRebuildWhenAnObjectGoes)
{
    StoryVariable* story = ctrl.GetStories().Insert("MapTest");
    ASSERT_NE(story, nullptr);
    story->name = "MapTest";
    QuestInfo quest;
    quest.value = 1;
    // mark_a is listed twice, yet the expected count of 3 is the two mark_a objects plus the one
    // mark_b; the "other" object is never marked.
    quest.extraStrings = {u"mark_a", u"mark_b", u"mark_a"};
    *story->quests.GetBySlot(story->quests.Add()) = quest;
    WorldElem* first = NewElement(10.0f, 10.0f, "mark_a");
    NewElement(20.0f, 10.0f, "mark_a");
    NewElement(30.0f, 10.0f, "mark_b");
    NewElement(40.0f, 10.0f, "other");

    map.RebuildMarkers();
    EXPECT_EQ(map.GetMarkerCount(), 0);  // the stage is not reached yet
    // Reaching the quest's value of 1 makes its world IDs count.
    story->SetValue(1);
    map.RebuildMarkers();
    ASSERT_EQ(map.GetMarkerCount(), 3);

    // The window is opened before rendering; each GetQuestMarkersDrawn below reads the count of
    // the Render just before it.
    map.SetOpenState(true);
    map.Render();
    EXPECT_EQ(map.GetQuestMarkersDrawn(), 3);
    ctrl.GetWorld().DelObj(first->m_ObjID, 1);
    map.Render();
    EXPECT_EQ(map.GetQuestMarkersDrawn(), 0);  // the pass ended at the gap
    EXPECT_EQ(map.GetMarkerCount(), 2);
    // The frame after the rebuild draws the two remaining markers.
    map.Render();
    EXPECT_EQ(map.GetQuestMarkersDrawn(), 2);
}

TEST_F(MiniMapGuiTest, TheExperienceBarKeepsItsValueWithoutAStep)
{
    auto* hero = dynamic_cast<CreatureObj_SF*>(NewElement(0.0f, 0.0f));
    // The null creature comes first, so rendering without a creature is checked before a real one
    // is linked.
    for (CreatureObj* linked : {static_cast<CreatureObj*>(nullptr), static_cast<CreatureObj*>(hero)}) {
        SCOPED_TRACE(linked ? "a creature on a level as costly as the next" : "no creature");
        map.SetCreature(linked);
        // The fraction is set again on each pass so both cases start from 0.4.
        map.GetExperienceBar().SetFraction(0.4f);
        map.Render();
        EXPECT_FLOAT_EQ(map.GetExperienceBar().GetFraction(), 0.4f);
    }
}
