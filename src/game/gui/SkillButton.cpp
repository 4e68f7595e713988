// SkillButton: the skill it shows, its tooltip cache and its label.
#include "game/gui/SkillButton.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiFontScope.h"
#include "engine/gui/DXC_GuiManager.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/input/SciFiInputCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"

// A fixed square field, kSize pixels (64) on each side.
SkillButton::SkillButton()
{
    SetName("SkillButton");
    SetSize(kSize, kSize);
}

// Returns the skill now held. Passing the record already shown leaves the cached tooltip valid, so
// a refresh that resolves to the same record costs no rebuild.
SkillTreeEntry* SkillButton::SetSkill(SkillTreeEntry* skill)
{
    if (skill != m_Skill) {
        m_Skill = skill;
        InvalidateTooltip();
    }
    return m_Skill;
}

// With no skill the help text is emptied. With no main character it and the cache stay as they
// were. Otherwise the tooltip is rebuilt only when one of four inputs differs from the cached
// ones.
void SkillButton::UpdateHelpText()
{
    if (!m_Skill) {
        DXC_GuiField::SetHelpText(wString());
        return;
    }
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    auto* hero = ctrl ? dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar()) : nullptr;
    if (!hero)
        return;  // nobody to describe the skill for
    // The two resolutions differ only in their last flag. The tooltip is built from the second;
    // Render's label uses the first.
    SkillTreeEntry* acting = m_Skill->ResolveNextLevel(*ctrl, true, true);
    SkillTreeEntry* highest = m_Skill->ResolveNextLevel(*ctrl, true, false);
    const int32_t learnt = highest->learned ? 1 : 0;
    const int32_t counter = hero->m_Modifiers.skillSet;
    // A change in any of the four, such as the hero's skillSet counter moving, forces a rebuild.
    // Otherwise the tooltip is not built again on every hovered frame.
    if (learnt == m_TooltipLearnt && acting == m_TooltipActing && highest == m_TooltipHighest &&
        counter == m_TooltipCounter)
        return;
    m_TooltipLearnt = learnt;
    m_TooltipActing = acting;
    m_TooltipHighest = highest;
    m_TooltipCounter = counter;
    wString text;
    ctrl->BuildSkillTooltip(text, *highest);
    DXC_GuiField::SetHelpText(text);
}

// The tooltip is refreshed only while hovered, and the base draws before the label. Centring
// example: a 64-pixel rect at l=0 and t=0 with text 40 by 12 puts the label at (12, 26).
void SkillButton::Render()
{
    if (m_Skill && IsMouseOver(true, false, false))
        UpdateHelpText();
    DXC_GuiTexField::Render();
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    if (!m_Skill || !m_ShowLabel || !ctrl || !gfx || !gfx->HasDevice())
        return;
    // The font falls back from the button's own font to the manager's default font, then to the
    // built-in one.
    DXC_Font* labelFont = m_Font ? m_Font : manager ? manager->GetDefaultFont() : gfx->GetBuiltinFont();
    DXC_GuiFontScope font(gfx, labelFont, m_LabelScale, m_LabelColour);
    const wString& label = m_Skill->ResolveNextLevel(*ctrl, true, true)->displayName;
    POINT size{0, 0};
    gfx->GetTextExtentW(size, 0, u"%s", label.c_str());
    int32_t l, t, r, b;
    GetAbsRect(l, t, r, b);
    gfx->PrintfW(l + (r - l - int32_t(size.x)) / 2, t + (b - t - int32_t(size.y)) / 2, u"%s", label.c_str());
}
