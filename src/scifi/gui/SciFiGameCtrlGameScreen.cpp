// SciFiGameCtrl game screen on the client: the name plates over objects, the hover information
// of the element under the pointer, the three skill roll-ups of the HUD, the skill tooltip of the
// skill tree and the per-frame GUI pass. The server makes the windows and never shows them.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "base/File.h"
#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/objects/CreatureObj.h"
#include "scifi/text/FormatConversions.h"
#include "world/WorldCtrl.h"

#include <algorithm>
#include <cmath>

namespace {

// The nine frame parts, row by row from top left to bottom right, indexed like the plate's frame
// parts.
const char* const kNamePlateFrameFiles[ObjectNameGui::kFrameParts] = {
    "graphics\\gui\\ui_frame_top_left.png",    "graphics\\gui\\ui_frame_top_middle.png",
    "graphics\\gui\\ui_frame_top_right.png",   "graphics\\gui\\ui_frame_middle_left.png",
    "graphics\\gui\\ui_frame_middle_middle.png", "graphics\\gui\\ui_frame_middle_right.png",
    "graphics\\gui\\ui_frame_bottom_left.png", "graphics\\gui\\ui_frame_bottom_middle.png",
    "graphics\\gui\\ui_frame_bottom_right.png",
};

// Marks that no hover wait is running.
constexpr double kHoverIdle = -1.0;
constexpr double kHoverDelay = 0.1;   // seconds the pointer rests before a plate shows
constexpr int32_t kHoverDistance = 5;  // pixels the pointer may wander meanwhile

}  // namespace

void SciFiGameCtrl::EnsureNamePlates(int32_t index)
{
    // The pool grows until index is valid, never past its capacity. With index 3 and a size of 1,
    // two plates are added.
    while (m_ObjectNames.GetSize() < index + 1 && m_ObjectNames.GetSize() < m_ObjectNames.GetCapacity()) {
        ObjectNameGui* plate = m_ObjectNames.GetBySlot(m_ObjectNames.Add());
        if (g_GuiManager)
            g_GuiManager->AddWindow(plate);
        for (int32_t part = 0; part < ObjectNameGui::kFrameParts; ++part)  // nothing without a device
            if (g_Gfx && File::Exists(kNamePlateFrameFiles[part]))
                g_Gfx->LoadTexture(&plate->GetFramePart(part), kNamePlateFrameFiles[part], 0, -1, 0, 1);
        plate->SetSize(kNamePlateWidth, kNamePlateHeight);
        // New plates start closed, so only ShowNamePlate opens them.
        plate->SetOpenState(false);
    }
}

void SciFiGameCtrl::ShowNamePlate(WorldElem* element)
{
    if (!element)
        return;
    const wString name = element->GetDisplayName();
    // Nameless elements, and creatures excluded from targeting, get no plate.
    if (name.IsEmpty() || (element->IsCreature() && element->IsExcludedFromTargeting()))
        return;
    int32_t free = -1;
    for (int32_t i = 0; i < m_ObjectNames.GetSize(); ++i) {
        ObjectNameGui* plate = m_ObjectNames.GetAt(i);
        if (plate->IsOpen() && plate->GetCharacter() == element)
            return;  // shown already
        // The first closed plate is reused.
        if (free < 0 && !plate->IsOpen())
            free = i;
    }
    // With every plate open, the pool grows by one. EnsureNamePlates adds nothing once capacity is
    // reached.
    if (free < 0) {
        free = m_ObjectNames.GetSize();
        EnsureNamePlates(free);
        if (free >= m_ObjectNames.GetSize())
            return;  // the pool is full
    }
    ObjectNameGui* plate = m_ObjectNames.GetAt(free);
    plate->SetOpenState(true);
    plate->SetObject(element);
    // Centred over the element's screen rectangle, at its top.
    const D3DXVECTOR3 base = element->GetAbsPos3D();
    // The top point is twice the radius above the base along z.
    const D3DXVECTOR3 top = base + D3DXVECTOR3(0.0f, 0.0f, 2.0f * element->GetRadius());
    float x = 0.0f, y = 0.0f, topX = 0.0f, topY = 0.0f;
    // If either projection fails, the plate is opened at its previous position.
    if (g_Gfx && g_Gfx->ProjectToScreen(base, x, y) && g_Gfx->ProjectToScreen(top, topX, topY)) {
        int32_t width = 0, height = 0;
        plate->GetSize(width, height);
        // Projected x values of 100 and 104 with a width of 120 give 102 - 60 = 42. The smaller y,
        // the one higher on screen, becomes the top edge.
        plate->SetPos(int32_t(std::lround((x + topX) * 0.5f)) - width / 2, int32_t(std::lround(std::min(y, topY))));
    }
}

void SciFiGameCtrl::FillSkillRollup(int32_t slot, bool flag)
{
    (void)flag;
    if (slot < 1 || slot > 3)
        return;
    std::vector<SkillTreeEntry*>& entries = m_RollupSkills[slot - 1];
    entries.clear();
    GetMainCharSkill(slot, true, true);  // the slot's own skill resolves its chain first
    m_Skills.ResetWalk();
    while (SkillTreeEntry* skill = m_Skills.GetNext()) {
        if (!skill->learned || skill->kind != slot || skill->noSkill)
            continue;
        // Each learned skill is shown at its resolved chain level. Two learned levels of one chain
        // resolve to the same record, which is listed once.
        SkillTreeEntry* resolved = skill->ResolveNextLevel(*this, false, true);
        if (!resolved || std::find(entries.begin(), entries.end(), resolved) != entries.end())
            continue;
        // Past kMaxRollupEntries the rest are dropped, with a warning.
        if (int32_t(entries.size()) >= kMaxRollupEntries) {
            Warning("Maximum number of data elements reached: %i", kMaxRollupEntries);
            break;
        }
        entries.push_back(resolved);
    }
    HUDSkillsRollup& rollup = m_HudSkillRollups[slot - 1];
    // The panel is sized for the button count before the buttons are set.
    PlaceSkillRollup(slot, int32_t(entries.size()));
    rollup.SetButtonCount(int32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        rollup.GetButton(int32_t(i)).SetSkill(entries[i]);
    // An empty roll-up stays closed.
    rollup.SetOpenState(!entries.empty());
}

void SciFiGameCtrl::ToggleSkillRollup(int32_t slot)
{
    if (slot < 1 || slot > 3)
        return;
    // Toggling an open roll-up only closes it.
    if (m_HudSkillRollups[slot - 1].IsOpen()) {
        m_HudSkillRollups[slot - 1].SetOpenState(false);
        return;
    }
    // Opening one roll-up closes the others, so at most one is open.
    CloseSkillRollups();
    FillSkillRollup(slot, true);
}

void SciFiGameCtrl::RefreshSkillRollups()
{
    m_SkillTreeWindow.RefreshSkills();  // the tree first: the other displays follow it
    for (int32_t slot = 1; slot <= 3; ++slot)
        if (m_HudSkillRollups[slot - 1].IsOpen())
            FillSkillRollup(slot, false);
}

wString SciFiGameCtrl::FormatRequiredLevel(const wString& format, int32_t level)
{
    wString text;
    // With "Level %d" and 12 the text is "Level 12". A format without that single conversion, such
    // as "Level", gets " 12" appended, also giving "Level 12".
    if (FormatConversionKinds(format) == "d") {
        text.Format(format.c_str(), level);
        return text;
    }
    text.FormatNarrow(" %d", int(level));  // a text without its one place for the level
    return format + text;
}

void SciFiGameCtrl::BuildSkillTooltip(wString& out, SkillTreeEntry& skill)
{
    out = skill.displayName;
    // The tooltip describes the chain's resolved level, not necessarily the record hovered.
    SkillTreeEntry& shown = *skill.ResolveNextLevel(*this, true, true);
    // Learned skills get their level appended after the name.
    if (shown.learned) {
        wString level;
        level.Format(u" (%s:%i)", GetGuiDBText("skillInfo", "level", nullptr).c_str(), shown.skillLevel);
        out += level;
    }
    // This fills shown.furtherText from its info script before it is read below.
    BuildSkillInfoText(shown);
    if (!shown.info.IsEmpty())
        out += wString(u"\n|cAAA") + shown.info;
    if (!shown.furtherText.IsEmpty())
        out += wString(u"\n|cAAA") + shown.furtherText;
    if (shown.learned) {
        // For a learned skill, the following level's script text is added under its own heading.
        if (SkillTreeEntry* next = FindSkill(shown.nextLevelSkill)) {
            SkillTreeEntry& nextShown = *next->ResolveNextLevel(*this, false, false);
            BuildSkillInfoText(nextShown);
            if (!nextShown.furtherText.IsEmpty())
                out += wString(u"\n\n|cAAA") + GetGuiDBText("skillInfo", "nextLevelProps", nullptr) + wString(u"\n") +
                       nextShown.furtherText;
        }
    }
    CreatureObj* hero = GetMainChar();
    // The level requirement line appears only while the hero is below it.
    if (hero && hero->GetLevel() < shown.requiredLevel)
        out += wString(u"\n\n") + FormatRequiredLevel(GetGuiDBText("skilltree", "requireLevel", nullptr), shown.requiredLevel);
}

void SciFiGameCtrl::UpdatePointedInfo(bool creaturesOnly, double frameTime)
{
    CreatureObj* hero = GetMainChar();
    WorldElem* pointed = m_PointedElement.Get();
    if (!hero || !pointed || (creaturesOnly && !pointed->IsCreature())) {
        // When creaturesOnly finds a non-creature, the timer is set past the delay for that
        // element. A later call without creaturesOnly on the same element then shows it without
        // waiting.
        if (!creaturesOnly || !pointed) {
            m_PointedHoverTimer = kHoverIdle;
            m_PointedHoverElement = nullptr;
        } else {
            m_PointedHoverTimer = 1.0;
            m_PointedHoverElement = pointed;
        }
        return;
    }
    const auto show = [&](WorldElem* element) {
        // Enemies get the health bar; other creatures get a name plate.
        if (element->IsCreature() && hero->IsEnemyOf(element, true) != 0) {
            m_MonsterHealthBar.SetTarget(dynamic_cast<CreatureObj*>(element));
        } else {
            ShowNamePlate(element);
        }
    };
    // Creatures show at once, with no hover wait.
    if (pointed->IsCreature()) {
        show(pointed);
        return;
    }
    int32_t x = 0, y = 0;
    if (g_GuiManager)
        g_GuiManager->GetMousePos(x, y);
    // A new element, or no wait running, starts the wait at the current pointer position.
    if (m_PointedHoverTimer == kHoverIdle || m_PointedHoverElement.Get() != pointed) {
        m_PointedHoverStart[0] = x;
        m_PointedHoverStart[1] = y;
        m_PointedHoverTimer = 0.0;
        m_PointedHoverElement = pointed;
    }
    // At 0.05 s per frame the timer reads 0.05, 0.10 and 0.15 on the first three calls, so the
    // plate shows on the third.
    if (m_PointedHoverTimer <= kHoverDelay) {
        if (std::abs(x - m_PointedHoverStart[0]) > kHoverDistance || std::abs(y - m_PointedHoverStart[1]) > kHoverDistance) {
            m_PointedHoverStart[0] = x;  // wandered off: the wait starts again here
            m_PointedHoverStart[1] = y;
            m_PointedHoverTimer = 0.0;
            return;
        }
        m_PointedHoverTimer += frameTime;
    }
    if (m_PointedHoverTimer > kHoverDelay)
        show(pointed);
}

void SciFiGameCtrl::DrawGui()
{
    if (!g_GuiManager) {  // the server's frames: no pointer, no plates, nothing shown
        GameServer::DrawGui();
        return;
    }
    // The plates show what is on screen this frame only.
    for (int32_t i = 0; i < m_ObjectNames.GetSize(); ++i)
        m_ObjectNames.GetAt(i)->SetOpenState(false);
    m_MonsterHealthBar.SetOpenState(false);
    // Plates are closed first so that only what this pass opens is shown this frame.
    UpdatePointedElement();
    UpdatePointedInfo(false, g_LastFrameTime);
    // Default skill buttons are filled every frame, so skills learned by "all" reach empty
    // buttons.
    AssignDefaultSkillButtons();
    std::vector<WorldElem*> onScreen;
    // The items lying on screen carry their names, so that loot can be seen.
    const ElemValidator items = [](WorldElem* element) { return element->m_TypeCode == ElemType::kItem; };
    // Only elements whose type code is item pass the filter.
    GetWorld().GetAllObjectsOnScreen(onScreen, &items);
    for (WorldElem* element : onScreen)
        ShowNamePlate(element);
    GameServer::DrawGui();  // the windows, the manager's tree and the cursor, once a frame
}
