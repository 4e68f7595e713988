// SkillButton: the picture (icon, learnable highlight, level picture, key label), the hotkey
// assignment while hovered and the learning click.
#include "game/gui/SkillButton.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiFontScope.h"
#include "engine/gui/DXC_GuiManager.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/input/SciFiInputCtrl.h"

#include <algorithm>

// Only a click with button 0 that the base reports as handled by this button goes on to learning.
// Every later exit returns this, so the click counts as consumed even when nothing is learnt.
DXC_GuiField* SkillButton::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    DXC_GuiField* handled = DXC_GuiTexField::OnMouse(button, event, x, y);
    if (handled != this || button != 0 || event != kMouseClicked)
        return handled;
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    if (!m_Skill || !ctrl)
        return this;
    SkillTreeEntry* target = m_Skill;
    int32_t carriedSlot = -1;  // a raised skill keeps its hotkey
    // A learnt skill is raised by learning the record named by nextLevelSkill. Its quickSlot is
    // remembered so that the hotkey can move to the new record.
    if (m_Skill->learned) {
        if (m_Skill->nextLevelSkill.IsEmpty())
            return this;  // at its highest level
        target = ctrl->FindSkill(m_Skill->nextLevelSkill);
        carriedSlot = m_Skill->quickSlot;
    }
    // CanLearn is asked of the shown record, m_Skill, even when target is the next level.
    if (!target || !m_Skill->CanLearn(*ctrl, ctrl->GetMainChar(), nullptr))
        return this;
    ctrl->PlayWorldSound("gui_spend_chooseskill");
    ctrl->LearnSkill(target->name, true, 1, true);
    // Showing the learnt record also invalidates the cached tooltip.
    SetSkill(target);
    if (carriedSlot >= 0)
        ctrl->SetQuickSlot(carriedSlot, target);
    return this;
}

// Called from DrawPicture on every drawn frame. While hovered, each quick-slot key pressed this
// frame toggles that slot: a slot already holding this skill is cleared, any other slot is set to
// it. An unlearnt real skill only plays the error sound. The changed flag is raised in both cases.
void SkillButton::AssignHotkeys()
{
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    if (!ctrl || !m_HotkeyEnabled || !m_AssignEnabled || !IsMouseOver(true, false, false))
        return;
    for (int32_t slot = 0; slot < SciFiGameCtrl::kQuickSlots; ++slot) {
        if (!ctrl->WasSkillKeyPressed(slot))
            continue;
        if (!m_Skill->learned && !m_Skill->noSkill) {
            ctrl->PlayWorldSound("GuiError");
        } else {
            ctrl->SetQuickSlot(slot, ctrl->GetQuickSlot(slot) == m_Skill ? nullptr : m_Skill);
            ctrl->PlayWorldSound("GuiClick");
        }
        ctrl->SetQuickSlotsChanged(true);
    }
}

// Draw order is the learnable highlight, then the icon, the level picture and the key label. The
// icon is white when learnt and usable now or always bright, dimmed when learnt but unusable, and
// in the unlearnt colour otherwise.
void SkillButton::DrawPicture()
{
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    if (!m_Skill || !ctrl)
        return;
    CreatureObj* hero = ctrl->GetMainChar();
    uint32_t iconColour = kUnlearntColour;
    if (m_Skill->learned)
        iconColour = m_AlwaysBright || ctrl->CanUseSkillNow(hero, *m_Skill) ? kWhite : kUnusableColour;
    int32_t rect[4];
    GetAbsRect(rect[0], rect[1], rect[2], rect[3]);
    if (m_AlwaysBright && m_Skill->CanLearn(*ctrl, hero, nullptr))
        DrawStretched(gfx, ctrl->GetSkillHighlightPicture(), rect, kWhite);
    if (m_Skill->iconImage)
        DrawStretched(gfx, *m_Skill->iconImage, rect, iconColour);
    AssignHotkeys();

    if (!m_Skill->noSkill) {  // a placeholder has no levels
        const int32_t bonus = ctrl->GetSkillLevelBonus(*m_Skill);
        // Example: skillLevel 3 with bonus 2 draws picture 5 in the bonus colour. An unlearnt
        // skill draws picture 0 in white and ignores the bonus. The clamp keeps the index within 0
        // to kLevelPictures - 1.
        int32_t level = m_Skill->learned ? m_Skill->skillLevel : 0;
        uint32_t levelColour = kWhite;
        if (m_Skill->learned && bonus >= 1) {
            level += bonus;
            levelColour = kBonusLevelColour;
        }
        level = std::clamp(level, 0, kLevelPictures - 1);
        DrawStretched(gfx, ctrl->GetSkillLevelPicture(level), rect, levelColour);
    }

    if (m_Skill->quickSlot < 0 || !m_HotkeyEnabled || !gfx || !gfx->HasDevice())
        return;
    // The key name is drawn right-aligned at the top, kKeyLabelInset pixels in from the right
    // edge.
    const wString keyName = ctrl->GetSkillKeyName(m_Skill->quickSlot);
    DXC_GuiFontScope font(gfx, manager ? manager->GetDefaultFont() : gfx->GetBuiltinFont(), 1.0f, kWhite);
    gfx->PrintfRightW(POINT{rect[2] - kKeyLabelInset, rect[1]}, u"%s", keyName.c_str());
}
