// HUDSkills: the bar's three buttons and the press that toggles a slot's roll-up.
#include "game/gui/HUDSkills.h"

#include "game/ctrl/FontTable.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/input/SciFiInputCtrl.h"

namespace {

// The buttons stand 65 pixels apart on the bar's top edge.
constexpr int32_t kButtonX[HUDSkills::kButtons] = {26, 91, 156};
constexpr uint32_t kLabelColour = 0xFFFFFFFFu;

}  // namespace

HUDSkills::HUDSkills(bool createChildren) : GameGuiField("HUDSkills", createChildren)
{
    SetName("HUDSkills");
    for (int32_t i = 0; i < kButtons; ++i) {
        SkillButton& button = m_Buttons[i];
        AddChild(&button);
        button.SetPos(kButtonX[i], 0);
        button.SetLabelFont(FindFont("small"), kLabelColour, 1.0f);
        button.SetAlwaysBright(false);
        button.SetHotkeyEnabled(false);
    }
    SetPermanent(true);
}

DXC_GuiField* HUDSkills::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    // Anything but a left press is ignored, yet every event is taken by the bar itself.
    if (button != 0 || event != kMousePressed)
        return this;
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    // Button i toggles the roll-up of slot i + 1, e.g. button 0 opens or closes slot 1; without a
    // controller nothing toggles.
    for (int32_t i = 0; i < kButtons && ctrl; ++i)
        if (m_Buttons[i].IsPointInside(x, y))
            ctrl->ToggleSkillRollup(i + 1);
    return this;
}
