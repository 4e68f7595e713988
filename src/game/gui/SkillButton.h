// SkillButton: a 64 x 64 picture field that shows one skill of the player character: its icon in
// a colour that tells whether it is learnt and usable, the learnable highlight, its level
// picture, the name of its hotkey, optionally a centred label, and a tooltip built only when the
// skill or its learnt state changed. A click learns the skill or raises it to its next level; a
// hotkey pressed while the mouse is over it puts the skill on that hotkey. The skill bar, its
// roll-ups and the skill tree hold them; the server gives them their skills and never draws them.
#pragma once
#include "engine/gui/DXC_GuiTexField.h"

#include <cstdint>

class DXC_Font;
class SkillTreeEntry;

class SkillButton : public DXC_GuiTexField {
public:
    static constexpr int32_t kSize = 64;
    static constexpr uint32_t kUnlearntColour = 0x50FFFFFFu;
    static constexpr uint32_t kUnusableColour = 0xFF646464u;
    static constexpr uint32_t kBonusLevelColour = 0xFFFFFF64u;
    static constexpr int32_t kLevelPictures = 6;  // levels 0 .. 5
    static constexpr int32_t kKeyLabelInset = 2;   // pixels left of the right edge

    SkillButton();

    // Clicks of button 0 learn the skill or raise it (SkillButtonPicture.cpp).
    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;
    // Icon, highlight, hotkey assignment, level picture and key label (SkillButtonPicture.cpp).
    void DrawPicture() override;
    // The tooltip while hovered, the picture and children, then the label.
    void Render() override;

    // A new skill (or none) marks the tooltip for rebuilding; the skill shown.
    SkillTreeEntry* SetSkill(SkillTreeEntry* skill);
    SkillTreeEntry* GetSkill() const { return m_Skill; }
    // Rebuilds the tooltip when the resolved skill levels, the learnt state or the main
    // character's skill set changed since the last one.
    void UpdateHelpText();
    void InvalidateTooltip() { m_TooltipLearnt = -1; }

    void SetLabelFont(DXC_Font* font, uint32_t colour, float scale)
    {
        m_Font = font;
        m_LabelColour = colour;
        m_LabelScale = scale;
    }
    void SetShowLabel(bool show) { m_ShowLabel = show ? 1 : 0; }
    // alwaysBright: the icon white even when the skill cannot be used now, and the learnable
    // highlight; hotkeyEnabled: hotkey assignment and the key label.
    void SetAlwaysBright(bool flag) { m_AlwaysBright = flag ? 1 : 0; }
    void SetHotkeyEnabled(bool flag) { m_HotkeyEnabled = flag ? 1 : 0; }
    bool IsAlwaysBright() const { return m_AlwaysBright != 0; }
    bool IsHotkeyEnabled() const { return m_HotkeyEnabled != 0; }
    void SetAssignEnabled(bool flag) { m_AssignEnabled = flag ? 1 : 0; }

private:
    void AssignHotkeys();

    DXC_Font* m_Font = nullptr;  // null: the default font
    uint32_t m_LabelColour = 0xFF000000u;
    float m_LabelScale = 1.0f;
    // The state the tooltip was built from; a learnt flag of -1 rebuilds it.
    int32_t m_TooltipLearnt = -1;
    SkillTreeEntry* m_TooltipActing = nullptr;   // with the character's bonus
    SkillTreeEntry* m_TooltipHighest = nullptr;  // the highest learnt level
    int32_t m_TooltipCounter = 0;
    int32_t m_AssignEnabled = 1;
    SkillTreeEntry* m_Skill = nullptr;
    uint8_t m_ShowLabel = 0;
    uint8_t m_AlwaysBright = 1;
    uint8_t m_HotkeyEnabled = 1;
};
