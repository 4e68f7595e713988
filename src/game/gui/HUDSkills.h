// HUDSkills: the heads-up skill bar: three skill buttons, one per skill slot (active, offensive,
// defensive); a left press on one opens or closes that slot's roll-up. Built with the controller,
// which sets the buttons' skills; the server never draws it.
#pragma once
#include "engine/gui/DXC_GuiTexField.h"
#include "game/gui/GameGuiField.h"
#include "game/gui/SkillButton.h"

#include <cstdint>

class HUDSkills : public GameGuiField, public DXC_GuiTexField {
public:
    static constexpr int32_t kButtons = 3;

    explicit HUDSkills(bool createChildren = true);

    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;
    void Render() override { DXC_GuiTexField::Render(); }

    // Button 0 .. 2 shows the skill of slot 1 .. 3.
    SkillButton& GetButton(int32_t index) { return m_Buttons[index]; }
    const SkillButton& GetButton(int32_t index) const { return m_Buttons[index]; }

private:
    SkillButton m_Buttons[kButtons];
};
