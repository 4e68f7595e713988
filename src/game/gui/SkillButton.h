// SkillButton: a 64 x 64 picture field showing one skill of the player character. So far its
// skill and the tooltip cache that tells whether its tooltip must be built again; its picture,
// label, clicks and hotkeys come with the HUD.
#pragma once
#include "engine/gui/DXC_GuiTexField.h"

#include <cstdint>

class SkillTreeEntry;

class SkillButton : public DXC_GuiTexField {
public:
    static constexpr int32_t kSize = 64;

    SkillButton()
    {
        SetName("SkillButton");
        SetSize(kSize, kSize);
    }

    // Another skill marks the tooltip for rebuilding; the same one keeps it.
    SkillTreeEntry* SetSkill(SkillTreeEntry* skill)
    {
        if (skill != m_Skill) {
            m_Skill = skill;
            InvalidateTooltip();
        }
        return m_Skill;
    }
    SkillTreeEntry* GetSkill() const { return m_Skill; }
    void InvalidateTooltip() { m_TooltipCache[0] = -1; }

protected:
    // The state the tooltip was built from: the learnt flag of the highest learnt level, the two
    // resolved records and the main character's change counter; the first is -1 to rebuild.
    intptr_t m_TooltipCache[4] = {-1, 0, 0, 0};
    SkillTreeEntry* m_Skill = nullptr;
};
