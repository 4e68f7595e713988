// SkillTreeGui: the skill tree window: a heading, the three column captions, one skill button per
// skill at its icon position, and the line of unspent skill points, shown only while there are
// some. In debug mode it doubles as a layout tool that writes the buttons' positions back into the
// skills file.
#pragma once
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiText.h"
#include "game/gui/GameGuiField.h"
#include "game/gui/SkillButton.h"

#include <cstdint>
#include <memory>
#include <vector>

class SciFiGameCtrl;
class SkillTreeEntry;

class SkillTreeGui : public GameGuiField, public DXC_GuiTexFieldEx {
public:
    static constexpr int32_t kRightShiftKey = 54;
    static constexpr int32_t kPointsLineWidth = 200;
    static constexpr int32_t kPointsLineHeight = 25;

    explicit SkillTreeGui(bool createChildren = true);

    // The controller's rules and main character; none leaves the points line closed.
    void SetOwner(SciFiGameCtrl* owner) { m_Owner = owner; }

    // Once a drawn frame: the layout aid (debug mode, a click on the close button, right Shift
    // held), the points line, then the window.
    void Render() override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldEx::SetSize(width, height); }

    void UpdateSkillPoints();
    // The buttons' positions relative to the window, as "IconGuiPos" of their skills in the skills
    // file; a skill the file lacks is skipped. False when the file cannot be read or written.
    bool SaveIconPositions();
    void InvalidateTooltips();
    // Every button whose skill is learnt moves to the highest learnt level of its chain.
    void RefreshSkills();

    // The owner's buttons: a new one becomes a child at the skill's icon position.
    SkillButton& AddButton(SkillTreeEntry* skill);
    // Every button goes (the skill table they point into is about to be rebuilt).
    void ClearButtons();
    int32_t GetButtonCount() const { return int32_t(m_Buttons.size()); }
    SkillButton& GetButton(int32_t index) { return *m_Buttons[size_t(index)]; }

    DXC_GuiText& GetHeading() { return m_Heading; }
    DXC_GuiText& GetCaption(int32_t column) { return m_Captions[column]; }
    DXC_GuiText& GetPointsLine() { return m_PointsLine; }
    int32_t GetShownPoints() const { return m_ShownPoints; }

private:
    DXC_GuiText m_Heading;
    DXC_GuiText m_Captions[3];  // active, offensive, defensive
    DXC_GuiText m_PointsLine;
    std::vector<std::unique_ptr<SkillButton>> m_Buttons;
    int32_t m_ShownPoints = -1;
    SciFiGameCtrl* m_Owner = nullptr;
};
