// HUDSkillsRollup: the pop-up column of skill buttons above a slot of the skill bar, from which
// the player picks the slot's skill. It closes once the mouse has been away from the column (and
// the screen below it) for a while. The controller owns three, fills them through its roll-up
// operation and never shows them on the server.
#pragma once
#include "engine/gui/DXC_GuiTexField.h"
#include "game/gui/GameGuiField.h"
#include "game/gui/SkillButton.h"

#include <cstdint>
#include <memory>
#include <vector>

class HUDSkillsRollup : public GameGuiField, public DXC_GuiTexField {
public:
    static constexpr double kCloseDelay = 0.7;  // seconds away before it closes
    static constexpr int32_t kFirstButtonY = 5;
    static constexpr int32_t kButtonStep = 59;

    explicit HUDSkillsRollup(bool createChildren = true);
    ~HUDSkillsRollup() override;

    // Opening starts the away timer afresh.
    void SetOpenState(bool open) override;
    // A left press on a button with a skill puts that skill on its slot and closes the roll-up.
    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;
    void Render() override;

    // The old buttons go; n new ones stand centred in a column, 59 pixels apart.
    void SetButtonCount(int32_t count);
    int32_t GetButtonCount() const { return int32_t(m_Buttons.size()); }
    SkillButton& GetButton(int32_t index) { return *m_Buttons[size_t(index)]; }
    double GetAwayTime() const { return m_AwayTime; }

private:
    std::vector<std::unique_ptr<SkillButton>> m_Buttons;
    double m_AwayTime = 0.0;
};
