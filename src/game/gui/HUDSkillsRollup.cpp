// HUDSkillsRollup: the column of buttons, the pick of a slot's skill and the closing timer.
#include "game/gui/HUDSkillsRollup.h"

#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/GameCtrl.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/input/SciFiInputCtrl.h"

HUDSkillsRollup::HUDSkillsRollup(bool createChildren) : GameGuiField("HUDSkillsRollup", createChildren)
{
    SetName("DXC_GuiTexField");  // it has no name of its own
    SetPermanent(true);
}

HUDSkillsRollup::~HUDSkillsRollup() { SetButtonCount(0); }

void HUDSkillsRollup::SetButtonCount(int32_t count)
{
    for (std::unique_ptr<SkillButton>& button : m_Buttons)
        RemoveChild(button.get());
    m_Buttons.clear();
    for (int32_t i = 0; i < count; ++i) {
        m_Buttons.push_back(std::make_unique<SkillButton>());
        SkillButton& button = *m_Buttons.back();
        AddChild(&button);
        button.SetAlwaysBright(false);  // its hotkeys still work
        button.SetRelativePosX(0.5f);
        int32_t x = 0, y = 0;
        button.GetPos(x, y);
        button.SetPos(x, kFirstButtonY + kButtonStep * i);
    }
}

void HUDSkillsRollup::SetOpenState(bool open)
{
    DXC_GuiField::SetOpenState(open);
    if (open)
        m_AwayTime = 0.0;
}

DXC_GuiField* HUDSkillsRollup::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    if (button != 0 || event != kMousePressed || m_Buttons.empty())
        return this;
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    for (std::unique_ptr<SkillButton>& entry : m_Buttons) {
        SkillTreeEntry* skill = entry->GetSkill();
        if (!skill || !entry->IsPointInside(x, y))
            continue;
        if (ctrl)
            ctrl->SetSkillButton(skill->kind, skill);  // a kind outside 1 .. 3 assigns nothing
        SetOpenState(false);
    }
    return this;
}

void HUDSkillsRollup::Render()
{
    if (manager) {
        int32_t mouseX = 0, mouseY = 0, screenWidth = 0, screenHeight = 0;
        manager->GetMousePos(mouseX, mouseY);
        manager->GetScreenSize(screenWidth, screenHeight);
        int32_t l, t, r, b;
        GetAbsRect(l, t, r, b);
        // Anywhere below its top edge within its width counts, down to the screen's bottom.
        if (mouseX >= l && mouseX < r && mouseY >= t && mouseY < screenHeight) {
            m_AwayTime = 0.0;
        } else {
            m_AwayTime += g_LastFrameTime;
            if (m_AwayTime >= kCloseDelay)
                DXC_GuiField::SetOpenState(false);
        }
    }
    DXC_GuiTexField::Render();
}
