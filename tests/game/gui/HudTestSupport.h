// HudTestSupport: a game controller with a main character of the test's and a few skills of its
// own, on a client's GUI screen: what the HUD's tests share.
#pragma once
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"

#include "support/GuiScreen.h"

#include <gtest/gtest.h>

class HudTest : public ::testing::Test {
protected:
    HudTest()
    {
        screen.manager.SetCursorEnabled(true);
        ctrl.SetInputDevices(&screen.keys, &screen.mouse);
        ctrl.SetMainCharacter(&hero);
        hero.SetPoints(0, 5);
    }

    // A skill of the table; next names its next level.
    SkillTreeEntry& AddSkill(const char* name, int32_t kind, bool learned, int32_t level, const char* next = "")
    {
        SkillTreeEntry* skill = ctrl.GetSkills().Insert(String(name));
        skill->name = String(name);
        skill->kind = kind;
        skill->learned = learned;
        skill->skillLevel = level;
        skill->nextLevelSkill = String(next);
        return *skill;
    }
    // The mouse at x, y on the screen.
    void MouseAt(int32_t x, int32_t y) { screen.manager.SetMousePos(x, y); }

    GuiScreen screen;
    SciFiGameCtrl ctrl;
    CreatureObj_SF hero;
};
