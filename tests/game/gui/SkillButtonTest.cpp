// SkillButton: the tooltip rebuilt only for another skill or a changed learnt state, the click
// that learns a skill or raises it (the hotkey carried over), hotkeys assigned only while the
// button is hovered, and the picture's icon colour, highlight and level picture.
#include "game/gui/SkillButton.h"

#include "engine/gfx/DXC_VertexList.h"

#include "HudTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class SkillButtonTest : public HudTest {
protected:
    SkillButtonTest()
    {
        button.SetPos(100, 100);
        screen.manager.AddWindow(&button);
        for (int32_t slot = 0; slot < SciFiGameCtrl::kQuickSlots; ++slot) {
            KeyBinding& binding = ctrl.GetControls().GetBinding(Controls::kSkill1 + slot);
            binding.primaryKind = 1;  // the keyboard
            binding.primaryCode = kFirstKey + slot;
        }
    }
    // The key of hotkey slot s pressed in this frame, the others up.
    void PressHotkey(int32_t slot)
    {
        for (int32_t other = 0; other < SciFiGameCtrl::kQuickSlots; ++other)
            screen.keys.SetKeyDown(kFirstKey + other, false);
        screen.keys.SetKeyDown(kFirstKey + slot, true);
    }

    static constexpr int32_t kFirstKey = 2;  // the scan code of "1"

    SkillButton button;
};

bool StartsWith(const wString& text, const char16_t* prefix)
{
    return std::u16string(text.c_str()).rfind(prefix, 0) == 0;
}

// The colour the texture's last quad was drawn in; 0 when it never drew.
uint32_t QuadColour(const DXC_Texture& texture)
{
    IDirect3DVertexBuffer9* buffer = texture.GetQuadBuffer();
    if (!buffer)
        return 0;
    DXC_TLVertex quad[4];
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(quad, data, sizeof(quad));
    buffer->Unlock();
    return quad[0].diffuse;
}

}  // namespace

TEST_F(SkillButtonTest, TooltipIsRebuiltOnlyForAnotherSkillOrState)
{
    SkillTreeEntry& heal = AddSkill("heal", 1, true, 1);
    SkillTreeEntry& shot = AddSkill("shot", 2, true, 1);
    heal.displayName = wString(u"Heal");
    shot.displayName = wString(u"Shot");
    int32_t width = 0, height = 0;
    button.GetSize(width, height);
    EXPECT_EQ(width, SkillButton::kSize);
    EXPECT_EQ(button.SetSkill(&heal), &heal);
    button.UpdateHelpText();
    ASSERT_TRUE(StartsWith(button.GetHelpText(), u"Heal"));
    button.DXC_GuiField::SetHelpText(wString(u"kept"));
    button.SetSkill(&heal);  // the same skill: the cache holds
    button.UpdateHelpText();
    EXPECT_EQ(button.GetHelpText(), wString(u"kept"));
    heal.learned = false;  // its learnt state changed
    button.UpdateHelpText();
    EXPECT_TRUE(StartsWith(button.GetHelpText(), u"Heal"));
    button.SetSkill(&shot);
    MouseAt(50, 50);
    button.Render();  // not hovered: nothing built
    EXPECT_TRUE(StartsWith(button.GetHelpText(), u"Heal"));
    MouseAt(110, 110);
    button.Render();
    EXPECT_TRUE(StartsWith(button.GetHelpText(), u"Shot"));
    button.SetSkill(nullptr);
    button.UpdateHelpText();
    EXPECT_TRUE(button.GetHelpText().IsEmpty());
}

TEST_F(SkillButtonTest, ClickLearnsTheSkillOrRaisesItToItsNextLevel)
{
    AddSkill("aim", 2, false, 1, "aim2");
    AddSkill("aim2", 2, false, 2, "aim3");
    AddSkill("aim3", 2, false, 3);
    const struct {
        const char* shown;
        int32_t points;
        const char* learnt;  // what the click learnt, "" nothing
        const char* after;   // the skill shown afterwards
    } cases[] = {
        {"aim", 0, "", "aim"},  // no skill points
        {"aim", 5, "aim", "aim"},
        {"aim", 5, "aim2", "aim2"},
        {"aim2", 5, "aim3", "aim3"},
        {"aim3", 5, "", "aim3"},  // at its highest level
    };
    ctrl.SetQuickSlot(4, ctrl.FindSkill(String("aim")));
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        hero.SetPoints(0, c.points);
        std::vector<bool> before;
        for (const char* name : {"aim", "aim2", "aim3"})
            before.push_back(ctrl.FindSkill(String(name))->learned);
        button.SetSkill(ctrl.FindSkill(String(c.shown)));
        EXPECT_EQ(button.OnMouse(0, DXC_GuiField::kMouseClicked, 5, 5), &button);
        for (const char* name : {"aim", "aim2", "aim3"}) {
            const bool wasLearnt = before[size_t(name[3] ? name[3] - '1' : 0)];
            EXPECT_EQ(ctrl.FindSkill(String(name))->learned, wasLearnt || std::strcmp(name, c.learnt) == 0) << name;
        }
        EXPECT_EQ(button.GetSkill(), ctrl.FindSkill(String(c.after)));
        EXPECT_EQ(hero.GetSkillPoints(), c.points - (*c.learnt ? 1 : 0));
    }
    EXPECT_EQ(ctrl.GetQuickSlot(4), ctrl.FindSkill(String("aim3")));  // the hotkey went along
    EXPECT_EQ(button.OnMouse(1, DXC_GuiField::kMouseClicked, 5, 5), &button);  // another button: nothing
}

TEST_F(SkillButtonTest, HotkeysAreAssignedOnlyWhileHovered)
{
    SkillTreeEntry& heal = AddSkill("heal", 1, true, 1);
    SkillTreeEntry& aim = AddSkill("aim", 2, false, 1);
    button.SetSkill(&heal);
    MouseAt(10, 10);
    PressHotkey(0);
    button.DrawPicture();
    EXPECT_EQ(ctrl.GetQuickSlot(0), nullptr);
    EXPECT_FALSE(ctrl.HaveQuickSlotsChanged());

    MouseAt(120, 130);
    const struct {
        SkillTreeEntry* skill;
        int32_t slot;
        SkillTreeEntry* slot1;
        SkillTreeEntry* slot3;
    } steps[] = {
        {&heal, 1, &heal, nullptr},
        {&heal, 3, nullptr, &heal},  // it leaves hotkey 1
        {&heal, 3, nullptr, nullptr},  // pressed again: emptied
        {&aim, 3, nullptr, nullptr},   // not learnt: refused
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        ctrl.SetQuickSlotsChanged(false);
        button.SetSkill(step.skill);
        PressHotkey(step.slot);
        button.DrawPicture();
        EXPECT_EQ(ctrl.GetQuickSlot(1), step.slot1);
        EXPECT_EQ(ctrl.GetQuickSlot(3), step.slot3);
        EXPECT_TRUE(ctrl.HaveQuickSlotsChanged());
    }
    button.SetSkill(&heal);
    button.SetHotkeyEnabled(false);  // as on the skill bar
    PressHotkey(2);
    button.DrawPicture();
    EXPECT_EQ(ctrl.GetQuickSlot(2), nullptr);
}

// Every skill here is usable now (none has a strategy to pay for), so a learnt icon is white.
TEST_F(SkillButtonTest, PictureShowsLearntStateHighlightAndLevel)
{
    DXC_Gfx& gfx = screen.device.Gfx();
    DXC_Texture icon;
    const struct {
        bool learnt, alwaysBright, learnable;
        int32_t level, bonus;
        uint32_t iconColour;
        bool highlight;
        int32_t levelPicture;
        uint32_t levelColour;
    } cases[] = {
        {false, true, true, 3, 0, 0x50FFFFFFu, true, 0, 0xFFFFFFFFu},
        {false, false, true, 3, 0, 0x50FFFFFFu, false, 0, 0xFFFFFFFFu},  // the skill bar: no highlight
        {true, false, false, 2, 0, 0xFFFFFFFFu, false, 2, 0xFFFFFFFFu},
        {true, true, false, 7, 1, 0xFFFFFFFFu, false, 5, 0xFFFFFF64u},
        {false, false, false, 4, 2, 0x50FFFFFFu, false, 0, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        for (DXC_Texture* picture : {&ctrl.GetSkillHighlightPicture(), &icon}) {
            picture->Release();  // no quad drawn yet
            gfx.CreateSolidTexture(*picture, 4, 0xFFFFFFFFu);
        }
        for (int32_t level = 0; level < SkillButton::kLevelPictures; ++level) {
            ctrl.GetSkillLevelPicture(level).Release();
            gfx.CreateSolidTexture(ctrl.GetSkillLevelPicture(level), 4, 0xFFFFFFFFu);
        }
        ctrl.GetSkills().Clear();
        SkillTreeEntry& skill = AddSkill("skill", 1, c.learnt, c.level, c.learnable ? "skill2" : "");
        AddSkill("skill2", 1, false, c.level + 1);
        skill.id = 7;
        skill.iconImage = &icon;
        hero.m_SkillBonuses.DeleteAll();
        if (c.bonus) {
            SkillBonus* bonus = hero.m_SkillBonuses.GetBySlot(hero.m_SkillBonuses.Add());
            bonus->skill = 7;
            bonus->bonus = c.bonus;
        }
        button.SetSkill(&skill);
        button.SetAlwaysBright(c.alwaysBright);
        button.DrawPicture();
        EXPECT_EQ(QuadColour(icon), c.iconColour);
        EXPECT_EQ(QuadColour(ctrl.GetSkillHighlightPicture()) != 0, c.highlight);
        for (int32_t level = 0; level < SkillButton::kLevelPictures; ++level)
            EXPECT_EQ(QuadColour(ctrl.GetSkillLevelPicture(level)), level == c.levelPicture ? c.levelColour : 0u)
                << level;
    }
}
