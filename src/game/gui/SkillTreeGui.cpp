// SkillTreeGui: the window's texts, the points line, refreshing the buttons and writing their
// positions back into the skills file.
#include "game/gui/SkillTreeGui.h"

#include "base/ConfigFileReader.h"
#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/InputState.h"
#include "game/ctrl/FontTable.h"
#include "game/ctrl/GuiDBText.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "scifi/skills/SkillTreeEntry.h"

namespace {

constexpr uint32_t kTextColour = 0xFFFFFFFFu;
// The file the skill table is read from; the path resolver finds it whichever slash it is given.
const char* const kSkillTreeFile = "cfg\\skills.cfg";

// Text and font come from the "skilltree" section of the GUI text table, coloured white.
void SetSkillTreeText(DXC_GuiText& text, const char* name, DXC_Font* font)
{
    text.SetFont(font, 0.0, kTextColour);
    text.SetText(GetGuiDBText("skilltree", name));
}

}  // namespace

// The fonts are looked up by name once. The points line starts closed and stays closed until
// UpdateSkillPoints finds unspent points.
SkillTreeGui::SkillTreeGui(bool createChildren) : GameGuiField("SkillTreeGui", createChildren)
{
    SetName("SkillTreeGui");
    SetDragMode(kDragNever);
    DXC_Font* const small = FindFont("small");
    DXC_Font* const medium = FindFont("medium");
    DXC_Font* const big = FindFont("big");
    SetSkillTreeText(m_Heading, "heading", big);
    m_Heading.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignTop);
    // Each column pairs its caption key with the key of its help text.
    const char* const captions[3][2] = {
        {"active", "activeinfo"}, {"offensive", "offensiveinfo"}, {"defensive", "defensiveinfo"}};
    for (int32_t column = 0; column < 3; column++) {
        SetSkillTreeText(m_Captions[column], captions[column][0], medium);
        m_Captions[column].SetHelpText(GetGuiDBText("skilltree", captions[column][1]));
    }
    m_PointsLine.SetFont(small, 0.0, kTextColour);
    m_PointsLine.SetHelpText(GetGuiDBText("skilltree", "advpointsinfo"));
    m_PointsLine.SetSize(kPointsLineWidth, kPointsLineHeight);
    m_PointsLine.SetOpenState(false);
    AddChild(&m_Heading);
    for (DXC_GuiText& caption : m_Captions)
        AddChild(&caption);
    AddChild(&m_PointsLine);
    SetOpenState(false);  // the children's adding leaves the window as the base made it: closed
}

void SkillTreeGui::Render()
{
    const InputState* keys = g_GuiManager ? g_GuiManager->GetInputState() : nullptr;
    // The positions are saved before the points line and window are drawn, in the same frame as
    // the close-button click.
    if (m_Owner && m_Owner->GetDebugMode() != 0 && closeButton.GetClicks(false) > 0 && keys &&
        keys->IsKeyDown(kRightShiftKey))
        SaveIconPositions();
    UpdateSkillPoints();
    DXC_GuiTexFieldEx::Render();
}

// No hero, or zero points, closes the line. The text is rebuilt only when the count differs from
// the one shown last. Because m_ShownPoints starts at -1, the first non-zero count always builds
// it. Example: 3 points gives "<advpoints text>: 3".
void SkillTreeGui::UpdateSkillPoints()
{
    auto* hero = m_Owner ? dynamic_cast<CreatureObj_SF*>(m_Owner->GetMainChar()) : nullptr;
    const int32_t points = hero ? hero->GetSkillPoints() : 0;
    if (points == 0) {
        m_PointsLine.SetOpenState(false);
        return;
    }
    if (points != m_ShownPoints) {
        wString line;
        line.Format(u"%s: %i", GetGuiDBText("skilltree", "advpoints").c_str(), int(points));
        m_PointsLine.SetText(line);
        m_ShownPoints = points;
    }
    m_PointsLine.SetOpenState(true);  // also when the points come back to the number last shown
}

// Entries are matched by their "desc" key against the skill's name. Positions are taken relative
// to the window. Example: a window at (100, 50) and a button at (164, 90) write IconGuiPos 64, 40.
// The file is saved once, after every button.
bool SkillTreeGui::SaveIconPositions()
{
    ConfigFileReader reader;
    reader.SetDescKey("desc");
    if (reader.Load(kSkillTreeFile) != 0) {
        Warning("%s", reader.GetErrorText());
        return false;
    }
    int32_t windowX = 0, windowY = 0;
    GetAbsPos(windowX, windowY);
    for (const std::unique_ptr<SkillButton>& button : m_Buttons) {
        const SkillTreeEntry* skill = button->GetSkill();
        const int32_t entry = skill ? reader.FindEntryByDesc(skill->name.c_str()) : -1;
        if (entry < 0)
            continue;
        int32_t x = 0, y = 0;
        button->GetAbsPos(x, y);
        reader.SetIntPair("IconGuiPos", x - windowX, y - windowY, entry);
    }
    if (reader.Save() != 0) {
        Warning("%s", reader.GetErrorText());
        return false;
    }
    return true;
}

// Each button rebuilds its tooltip the next time it is hovered.
void SkillTreeGui::InvalidateTooltips()
{
    for (const std::unique_ptr<SkillButton>& button : m_Buttons)
        button->InvalidateTooltip();
}

// Buttons whose skill is unlearnt keep their record. SetSkill invalidates a tooltip only when the
// resolved record differs from the one shown.
void SkillTreeGui::RefreshSkills()
{
    if (!m_Owner)
        return;
    for (const std::unique_ptr<SkillButton>& button : m_Buttons) {
        SkillTreeEntry* skill = button->GetSkill();
        if (skill && skill->learned)
            button->SetSkill(skill->ResolveNextLevel(*m_Owner, true, false));  // learnt levels, no bonus
    }
}

// The vector owns each button through unique_ptr. Growing it moves only the pointers, so the child
// pointer and the returned reference stay valid until ClearButtons. A null skill leaves the button
// at its default position.
SkillButton& SkillTreeGui::AddButton(SkillTreeEntry* skill)
{
    m_Buttons.push_back(std::make_unique<SkillButton>());
    SkillButton& button = *m_Buttons.back();
    button.SetSkill(skill);
    AddChild(&button);
    if (skill)
        button.SetPos(skill->iconPos[0], skill->iconPos[1]);
    return button;
}

void SkillTreeGui::ClearButtons()
{
    // Each button is detached from the window before the vector destroys it, so no child pointer
    // outlives its button.
    for (const std::unique_ptr<SkillButton>& button : m_Buttons)
        RemoveChild(button.get());
    m_Buttons.clear();
}
