// SciFiGameCtrl HUD on the client: the main bar, the skill bar with its roll-ups and the monster
// bar attached to the GUI and laid out, and the rules' answers the skill buttons ask for. The
// server builds the same windows with the controller and never attaches or draws them.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "engine/gui/DXC_GuiManager.h"
#include "scifi/objects/CreatureObj_SF.h"

namespace {

constexpr int32_t kSkillBarX = 372;  // on the main bar, between the two numbers
constexpr int32_t kSkillBarWidth = 220;
constexpr int32_t kRollupMargin = 5;   // around the column of buttons

}  // namespace

void SciFiGameCtrl::InitHud()
{
    if (!g_GuiManager)
        return;
    DXC_GuiField* windows[] = {&m_HudMainBar, &m_HudSkills, &m_HudSkillRollups[0], &m_HudSkillRollups[1],
                               &m_HudSkillRollups[2], &m_MonsterHealthBar};
    for (DXC_GuiField* window : windows) {
        window->SetDragMode(DXC_GuiField::kDragNever);
        if (!window->GetParent())
            g_GuiManager->AddWindow(window);
    }
    m_HudSkills.SetSize(kSkillBarWidth, SkillButton::kSize);
    m_HudMainBar.ReadTexts();  // the database is open now
    LayoutHud();
}

void SciFiGameCtrl::LayoutHud()
{
    int32_t x = 0, y = 0;
    m_HudMainBar.GetAbsPos(x, y);
    m_HudSkills.SetPos(x + kSkillBarX, y - SkillButton::kSize);
}

// The roll-up stands on its slot's button of the skill bar, as tall as its buttons need.
void SciFiGameCtrl::PlaceSkillRollup(int32_t slot, int32_t buttons)
{
    if (slot < 1 || slot > 3)
        return;
    int32_t barX = 0, barY = 0, buttonX = 0, buttonY = 0;
    m_HudSkills.GetAbsPos(barX, barY);
    m_HudSkills.GetButton(slot - 1).GetPos(buttonX, buttonY);
    const int32_t column = HUDSkillsRollup::kButtonStep * (buttons - 1) + SkillButton::kSize;
    const int32_t height = buttons > 0 ? 2 * kRollupMargin + column : 0;
    HUDSkillsRollup& rollup = m_HudSkillRollups[slot - 1];
    rollup.SetSize(SkillButton::kSize + 2 * kRollupMargin, height);
    rollup.SetPos(barX + buttonX - kRollupMargin, barY - height);
}

void SciFiGameCtrl::HandleHudButtons()
{
    if (m_HudMainBar.GetMenuButton(HUD_MainBar::kCharacterSheet).GetClicks(true) > 0)
        ToggleCharacterWindow();
    if (m_HudMainBar.GetMenuButton(HUD_MainBar::kSkills).GetClicks(true) > 0)
        ToggleSkillTreeWindow();
    if (m_HudMainBar.GetMenuButton(HUD_MainBar::kMissionLog).GetClicks(true) > 0)
        ToggleMissionLogWindow();
}

bool SciFiGameCtrl::CanUseSkillNow(CreatureObj* character, SkillTreeEntry& skill)
{
    return character && (!skill.strategy || CanAffordStrategy(character, skill.strategy));
}

int32_t SciFiGameCtrl::GetSkillLevelBonus(SkillTreeEntry& skill)
{
    auto* hero = dynamic_cast<CreatureObj_SF*>(GetMainChar());
    return hero ? hero->GetSkillUpgrades(skill.id) : 0;
}

bool SciFiGameCtrl::WasSkillKeyPressed(int32_t slot)
{
    if (slot < 0 || slot >= kQuickSlots || !m_Keys || !m_Mouse)
        return false;
    BindingInputs in{*m_Keys, *m_Mouse, true, false};
    return m_Controls.GetBinding(Controls::kSkill1 + slot).WasPressed(in, true);
}
