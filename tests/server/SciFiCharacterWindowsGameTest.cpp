// The skill tree, the character sheet and the mini-map through the controller on a copy of the
// sample game, with the frame loop running: the tree's buttons at their icon positions and their
// positions written back into the skills file, the points line, the sheet spending a point of
// the main character, the level's map values and the quest markers, which the dedicated server
// never builds.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "base/ConfigFileReader.h"
#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/InputState.h"
#include "game/ctrl/GuiDBText.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "scifi/skills/SkillTreeEntry.h"
#include "world/WorldCtrl.h"

#include "support/SampleServerGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class SciFiCharacterWindowsGameTest : public SampleServerGame<SciFiGameCtrl> {
protected:
    CreatureObj_SF* Hero() { return dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar()); }

    std::vector<std::string> ButtonSkills()
    {
        std::vector<std::string> names;
        SkillTreeGui& tree = ctrl->GetSkillTreeWindow();
        for (int32_t i = 0; i < tree.GetButtonCount(); i++)
            names.push_back(tree.GetButton(i).GetSkill() ? tree.GetButton(i).GetSkill()->name.c_str() : "");
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::pair<int32_t, int32_t> IconPosInFile(const char* file, const char* skill)
{
    ConfigFileReader reader;
    reader.SetDescKey("desc");
    EXPECT_EQ(reader.Load(file), 0);
    int32_t pos[2] = {-7, -7};  // (-7, -7): no entry of that skill
    const int32_t entry = reader.FindEntryByDesc(skill);
    if (entry >= 0)
        reader.GetIntPair("IconGuiPos", pos, entry);
    return {pos[0], pos[1]};
}

}  // namespace

// One button per chain of levels (the placeholders have none), at its first level's position; the
// tree writes moved buttons back into "cfg\skills.cfg" and the next load places them there. The
// soldier's own skill lives in his class's file, which the tree does not write: it keeps its place.
TEST_F(SciFiCharacterWindowsGameTest, SkillTreeButtonsSitAtTheirIconPositionsAndAreSavedBack)
{
    Start();
    DedicatedServer::RunFrames(*ctrl, 3);
    SkillTreeGui& tree = ctrl->GetSkillTreeWindow();
    EXPECT_EQ(ButtonSkills(), (std::vector<std::string>{"drill", "guard", "heal", "strike"}));
    for (int32_t i = 0; i < tree.GetButtonCount(); i++) {
        SkillButton& button = tree.GetButton(i);
        int32_t x = 0, y = 0;
        button.GetPos(x, y);
        EXPECT_EQ(x, button.GetSkill()->iconPos[0]) << button.GetSkill()->name.c_str();
        EXPECT_EQ(y, button.GetSkill()->iconPos[1]) << button.GetSkill()->name.c_str();
        button.SetPos(20 + 70 * i, 40 + i);
    }
    const auto drillBefore = IconPosInFile("cfg\\skills_soldier.cfg", "drill");

    ASSERT_TRUE(tree.SaveIconPositions());
    for (int32_t i = 0; i < tree.GetButtonCount(); i++) {
        const char* name = tree.GetButton(i).GetSkill()->name.c_str();
        if (std::string(name) != "drill")
            EXPECT_EQ(IconPosInFile("cfg/skills.cfg", name), std::make_pair(20 + 70 * i, 40 + i)) << name;
    }
    EXPECT_EQ(IconPosInFile("cfg\\skills.cfg", "drill"), std::make_pair(-7, -7));  // not added there
    EXPECT_EQ(IconPosInFile("cfg\\skills_soldier.cfg", "drill"), drillBefore);

    ctrl->LoadSkills();
    DedicatedServer::RunFrames(*ctrl, 1);
    ASSERT_EQ(ButtonSkills(), (std::vector<std::string>{"drill", "guard", "heal", "strike"}));
    for (int32_t i = 0; i < tree.GetButtonCount(); i++) {
        SkillButton& button = tree.GetButton(i);
        const std::string name = button.GetSkill()->name.c_str();
        int32_t x = 0, y = 0;
        button.GetPos(x, y);
        if (name == "drill")
            EXPECT_EQ(std::make_pair(x, y), drillBefore);
        else
            EXPECT_EQ(std::make_pair(x, y), IconPosInFile("cfg\\skills.cfg", name.c_str())) << name;
    }
}

// Learning moves a chain's button to its highest learnt level.
TEST_F(SciFiCharacterWindowsGameTest, LearningMovesAButtonAlongItsChain)
{
    Start();
    SkillTreeGui& tree = ctrl->GetSkillTreeWindow();
    SkillButton* healButton = nullptr;
    for (int32_t i = 0; i < tree.GetButtonCount(); i++)
        if (tree.GetButton(i).GetSkill()->name == "heal")
            healButton = &tree.GetButton(i);
    ASSERT_NE(healButton, nullptr);
    ctrl->LearnSkill("heal2", false, 1, true);  // the chain's first level is still unlearnt
    EXPECT_EQ(healButton->GetSkill()->name, "heal");
    ctrl->LearnSkill("heal", false, 1, true);
    DedicatedServer::RunFrames(*ctrl, 1);
    EXPECT_EQ(healButton->GetSkill()->name, "heal2");
}

// The line shows only while there are points, and is written again only when their number changes.
TEST_F(SciFiCharacterWindowsGameTest, ThePointsLineFollowsTheUnspentSkillPoints)
{
    Start();
    SkillTreeGui& tree = ctrl->GetSkillTreeWindow();
    DXC_GuiText& line = tree.GetPointsLine();
    const wString label = GetGuiDBText("skilltree", "advpoints");
    const struct {
        int32_t points;
        bool open;
        const char16_t* text;  // after the label; "kept": the line as the case before left it
    } cases[] = {
        {0, false, nullptr},
        {3, true, u": 3"},
        {3, true, u"kept"},  // unchanged points write nothing
        {2, true, u": 2"},
        {0, false, u"kept"},  // a closed line keeps its text
        {2, true, u"kept"},   // and shows it again for the same number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        Hero()->SetPoints(0, c.points);
        DedicatedServer::RunFrames(*ctrl, 1);
        tree.Render();
        EXPECT_EQ(line.IsOpen() != 0, c.open);
        if (c.text && std::u16string(c.text) == u"kept")
            EXPECT_EQ(line.GetText(), wString(u"kept"));
        else if (c.text)
            EXPECT_EQ(line.GetText(), label + wString(c.text));
        line.SetText(u"kept");
    }
}

// The sheet shows the main character; a click on the first raise button buys health once.
TEST_F(SciFiCharacterWindowsGameTest, TheSheetSpendsAPointOfTheMainCharacter)
{
    Start();
    CreatureObj_SF* hero = Hero();
    CharacterGui& sheet = ctrl->GetCharacterWindow();
    ASSERT_EQ(sheet.GetLinkedCharacter(), hero);
    EXPECT_EQ(ctrl->GetMiniMapWindow().GetCreature(), hero);
    EXPECT_EQ(sheet.GetSlotInventory(0), hero->GetEquipmentInventory(1));
    // The backpack and the slots show the hero's own inventories, which the hero owns, so prices
    // and drops address him.
    EXPECT_EQ(sheet.GetBackpack().GetInventory(), hero->m_Inventory);
    for (int32_t slot = 0; slot < CharacterGui::kEquipmentSlots; slot++) {
        EXPECT_EQ(sheet.GetEquipmentSlot(slot).GetInventory(), sheet.GetSlotInventory(slot)) << slot;
        EXPECT_EQ(sheet.GetSlotInventory(slot)->GetOwner(), hero) << slot;
    }
    EXPECT_EQ(ctrl->GetTradeWindow().GetGrid().GetInventory(), hero->m_Inventory);  // his side of a trade

    hero->SetPoints(2, 0);
    sheet.SetOpenState(true);
    DedicatedServer::RunFrames(*ctrl, 3);
    sheet.Render();
    ASSERT_TRUE(sheet.GetRaiseButton(0).IsOpen());
    const float health = hero->m_BaseValues.maxHealth;
    sheet.GetRaiseButton(0).Select(true);
    sheet.Render();
    DedicatedServer::RunFrames(*ctrl, 3);
    sheet.Render();
    EXPECT_EQ(hero->GetAdvancePoints(), 1);
    EXPECT_FLOAT_EQ(hero->m_BaseValues.maxHealth, health + std::round(ctrl->GetAdvanceGain(0)));
    EXPECT_TRUE(sheet.GetRaiseButton(0).IsOpen());  // a point is left

    EXPECT_EQ(sheet.GetValueText(CharacterGui::kFreePoints).GetText(), wString(u"1"));
    EXPECT_EQ(sheet.GetValueText(CharacterGui::kName).GetText(), hero->GetDisplayName());
    wString level;
    level.Format(u"%d", int(hero->GetLevel()));
    EXPECT_EQ(sheet.GetValueText(CharacterGui::kLevel).GetText(), level);
    const float needed = ctrl->GetExperienceForLevel(hero->GetLevel());
    const float step = ctrl->GetExperienceForLevel(hero->GetLevel() + 1) - needed;
    ASSERT_NE(step, 0.0f);
    EXPECT_FLOAT_EQ(sheet.GetExperienceBar().GetFraction(),
                    std::clamp((float(hero->GetExperience()) - needed) / step, 0.0f, 1.0f));
}

// One map pixel per floor cell; the quest markers are built on a client only.
TEST_F(SciFiCharacterWindowsGameTest, MapValuesAtTheLevelStartAndQuestMarkersOnClientsOnly)
{
    ASSERT_TRUE(AddAfterLine(dir, "cfg/stories.cfg", "value 1 \"open\"",
                             "\n#2\ndesc = \"MapMarks\"\nlevelID = \"sample\"\nvalue 0 \"none\"\nvalue 1 \"marked\"\n"
                             "quest 1 \"q_map_marks\" \"Follow the marks.\" \"mark_a\""));
    Start();
    EXPECT_GT(ctrl->GetMapScale(0), 0.0f);
    EXPECT_EQ(ctrl->GetMapScale(0), ctrl->GetWorld().GetCellWidthF());
    EXPECT_EQ(ctrl->GetMapScale(1), ctrl->GetWorld().GetCellHeightF());
    EXPECT_EQ(ctrl->GetMapOrigin(0), 0);
    EXPECT_EQ(ctrl->GetMapOffset(0), 0.0f);

    for (float x : {100.0f, 200.0f})
        dynamic_cast<WorldElem*>(ctrl->CreateWorldObject("Crate", x, 100.0f, 0.0f, 0.0f))->m_WorldID = "mark_a";
    const struct {
        bool dedicated;
        int32_t markers;
    } cases[] = {{true, 0}, {false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dedicated);
        gfx.gfx.SetDedicatedMode(c.dedicated ? 1 : 0);
        ctrl->SetStory("MapMarks", 0);
        ctrl->SetStory("MapMarks", 1);
        DedicatedServer::RunFrames(*ctrl, 1);
        EXPECT_EQ(ctrl->GetMiniMapWindow().GetMarkerCount(), c.markers);
        EXPECT_FALSE(ctrl->GetMiniMapWindow().IsOpen() && c.dedicated);
    }
    gfx.gfx.SetDedicatedMode(1);
}

// The layout aid writes the positions only in debug mode, on a click of the close button with the
// right Shift key held; the click still closes the window.
TEST_F(SciFiCharacterWindowsGameTest, TheLayoutAidSavesOnlyInDebugModeWithRightShift)
{
    Start();
    InputState keys;
    DXC_GuiManager gui;
    gui.SetInputStates(&keys, nullptr);
    SkillTreeGui& tree = ctrl->GetSkillTreeWindow();
    SkillButton* strike = nullptr;
    for (int32_t i = 0; i < tree.GetButtonCount(); i++)
        if (tree.GetButton(i).GetSkill()->name == "strike")
            strike = &tree.GetButton(i);
    ASSERT_NE(strike, nullptr);
    const struct {
        int32_t debug;
        bool click, rightShift, saved;
    } cases[] = {
        {0, true, true, false},
        {1, false, true, false},
        {1, true, false, false},
        {1, true, true, true},
    };
    int32_t x = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(x);
        const auto before = IconPosInFile("cfg\\skills.cfg", "strike");
        ctrl->SetDebugMode(c.debug);
        keys.SetKeyDown(SkillTreeGui::kRightShiftKey, c.rightShift);
        strike->SetPos(++x, 7);
        tree.SetOpenState(true);
        if (c.click)
            tree.GetCloseButton().Select(true);
        tree.Render();
        EXPECT_EQ(IconPosInFile("cfg\\skills.cfg", "strike"), c.saved ? std::make_pair(x, 7) : before);
        EXPECT_EQ(tree.IsOpen() != 0, !c.click);
    }
}
