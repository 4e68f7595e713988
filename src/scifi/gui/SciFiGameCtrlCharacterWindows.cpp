// SciFiGameCtrl: its side of the skill tree, the character sheet and the mini-map: the skill
// tree's buttons, the skill points line after a level gain, and the level's map values.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "engine/gui/DXC_GuiManager.h"
#include "world/WorldCtrl.h"

#include <set>

void SciFiGameCtrl::FillSkillTreeButtons()
{
    m_SkillTreeWindow.ClearButtons();
    std::set<String> laterLevels;
    m_Skills.ResetWalk();
    while (SkillTreeEntry* skill = m_Skills.GetNext())
        if (!skill->nextLevelSkill.IsEmpty())
            laterLevels.insert(skill->nextLevelSkill);
    m_Skills.ResetWalk();
    while (SkillTreeEntry* skill = m_Skills.GetNext())
        if (!skill->noSkill && laterLevels.count(skill->name) == 0)
            m_SkillTreeWindow.AddButton(skill);
    m_SkillTreeWindow.RefreshSkills();
}

void SciFiGameCtrl::InitCharacterWindows()
{
    if (!g_GuiManager)
        return;
    DXC_GuiField* windows[] = {&m_SkillTreeWindow, &m_CharacterWindow, &m_MiniMapWindow};
    for (DXC_GuiField* window : windows) {
        if (!window->GetParent())
            g_GuiManager->AddWindow(window);
        window->SetDragMode(DXC_GuiField::kDragNever);  // AddWindow makes windows movable
    }
    m_MiniMapWindow.SetSize(MiniMapGui::kPanelSize[0], MiniMapGui::kPanelSize[1]);
}

void SciFiGameCtrl::OnHeroLevelUp(int32_t level)
{
    GameServer::OnHeroLevelUp(level);
    m_SkillTreeWindow.UpdateSkillPoints();
}

void SciFiGameCtrl::UpdateMiniMap()
{
    FillMapValues();
    if (!IsDedicated())
        m_MiniMapWindow.RebuildMarkers();
}

void SciFiGameCtrl::FillMapValues()
{
    const WorldCtrl& world = m_World;
    SetMapValues(world.GetCellWidthF(), world.GetCellHeightF(), 0, 0);
    SetMapOffset(0.0f, 0.0f);
    SetMainCharMapPos(0.0f, 0.0f);
}

// A level without cells (none loaded) gives a scale of 0: the map then places nothing.
void SciFiGameCtrl::SetMapValues(float scaleX, float scaleY, int32_t originX, int32_t originY)
{
    m_MapScale[0] = scaleX;
    m_MapScale[1] = scaleY;
    m_MapOrigin[0] = originX;
    m_MapOrigin[1] = originY;
}
