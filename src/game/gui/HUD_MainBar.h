// HUD_MainBar: the permanent bar at the bottom of the game screen: the main character's health
// and energy as cell bars with their percentages, shield and dodge as small bars with their
// markers, and the menu buttons of the character sheet, the skill tree and the mission log, which
// blink while something waits there. Every drawn frame it reads the main character anew; the
// controller owns it and reacts to its buttons; the server builds it and never draws it.
#pragma once
#include "engine/gfx/DXC_Texture.h"
#include "engine/gui/DXC_GuiButton.h"
#include "engine/gui/DXC_GuiFontButton.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "game/gui/GameGuiField.h"
#include "game/gui/HUD_BigEnergyBar.h"

#include <cstdint>

class HUD_MainBar : public GameGuiField, public DXC_GuiTexField {
public:
    enum MenuButton : int32_t { kCharacterSheet = 0, kSkills = 1, kMissionLog = 2, kMenuButtons = 3 };
    static constexpr int32_t kWidth = 960;
    static constexpr int32_t kHeight = 100;
    static constexpr uint32_t kBlinkColour = 0xFFAAAAAAu;
    static constexpr double kBlinkPeriod = 0.8;
    static constexpr float kDodgeMarkerLevel = 0.9999f;

    explicit HUD_MainBar(bool createChildren = true);

    // Update, every drawn frame.
    void Render() override { Update(); }
    // Blinking buttons, the bars' values and help texts, the picture and children, the markers
    // and the two numbers; nothing without a main character.
    void Update();
    // The Gui texts of the buttons and help texts (the controller reads them again once the
    // localisation database is open).
    void ReadTexts();

    // The dodge bar's help: the template filled with the dodge value over the character's
    // protection against dodging.
    static wString FormatDodgeHelp(const wString& helpTemplate, float value, float maximum);
    // The health percentage: truncated, within 0 .. 100, and 1 rather than 0 while any health is
    // left. The energy percentage has no such floor.
    static int32_t HealthNumber(float health, float maximum);
    static int32_t EnergyNumber(float energy, float maximum);

    DXC_GuiFontButton& GetMenuButton(int32_t which) { return m_MenuButtons[which]; }
    HUD_BigEnergyBar& GetHealthBar() { return m_HealthBar; }
    HUD_BigEnergyBar& GetEnergyBar() { return m_EnergyBar; }
    HUD_SmallEnergyBar& GetShieldBar() { return m_ShieldBar; }
    HUD_SmallEnergyBar& GetDodgeBar() { return m_DodgeBar; }
    DXC_GuiField& GetHealthHelpField() { return m_HealthHelp; }
    DXC_Texture& GetHundredPicture() { return m_Hundred; }
    DXC_Texture& GetMarkerPicture(int32_t which) { return m_Markers[which]; }
    int32_t GetHealthNumber() const { return m_HealthNumber; }
    int32_t GetEnergyNumber() const { return m_EnergyNumber; }

private:
    void DrawNumber(int32_t number, int32_t rightX, int32_t y);

    DXC_GuiFontButton m_MenuButtons[kMenuButtons];
    DXC_Texture m_Hundred;     // shown instead of a number that reached 100
    DXC_Texture m_Markers[2];  // shield up, dodge ready
    HUD_BigEnergyBar m_HealthBar;
    HUD_BigEnergyBar m_EnergyBar;
    DXC_GuiField m_HealthHelp;
    DXC_GuiField m_EnergyHelp;
    HUD_SmallEnergyBar m_ShieldBar;
    HUD_SmallEnergyBar m_DodgeBar;
    DXC_GuiField m_ShieldHelp;
    DXC_GuiField m_DodgeHelp;
    DXC_GuiButton m_Buttons[4];  // the controller's
    // The values last read; a blocked character keeps them.
    float m_Health = 0.0f, m_MaxHealth = 0.0f, m_Energy = 0.0f, m_MaxEnergy = 0.0f;
    float m_Shield = 0.0f, m_MaxShield = 0.0f, m_Dodge = 0.0f, m_MaxDodge = 0.0f;
    int32_t m_HealthNumber = 0;
    int32_t m_EnergyNumber = 0;
};
