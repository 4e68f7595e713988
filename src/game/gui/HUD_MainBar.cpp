// HUD_MainBar: the bar's children, its Gui texts and the per-frame refresh from the main
// character: blinking buttons, bars, help texts, markers and the two percentages.
#include "game/gui/HUD_MainBar.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiFontScope.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/FontTable.h"
#include "game/ctrl/GuiDBText.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/input/SciFiInputCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "scifi/text/FormatConversions.h"

#include <algorithm>
#include <cmath>

namespace {

// The group from which ReadTexts reads every Gui text of the bar.
const char* const kHudTextGroup = "hud";
// ReadTexts labels m_MenuButtons[i] with entry i, so this order has to follow the MenuButton
// values: character sheet, skills, mission log.
const char* const kMenuTexts[HUD_MainBar::kMenuButtons] = {"menu_charsheet", "menu_skills", "menu_mission"};
const char* const kNumberFont = "big";
// DrawNumber switches to the dim mode for a leading zero and then back to this one, so that the
// digits after it are drawn at full strength.
constexpr int32_t kGuiBlendMode = 9;
constexpr int32_t kDimBlendMode = 10;
constexpr int32_t kDimAlpha = 100;
// Where the markers and the numbers stand, from the bar's top-left corner.
constexpr int32_t kShieldMarkerX = 20, kDodgeMarkerX = 935, kMarkerY = 63;
// These x values are the right edges of the two percentages, since DrawNumber aligns its digits to
// the right.
constexpr int32_t kHealthNumberRight = 266, kEnergyNumberRight = 788, kNumberY = 20;
// The creature keeps no protection against dodging: its dodge value shows as it stands.
constexpr float kDodgeProtection = 1.0f;

// A child's position relative to the bar, with its size.
struct HudPlace {
    int32_t x, y, width, height;
};
// The menu buttons are 100 wide and start 100 apart (330, 430, 530), so they touch without a gap.
constexpr HudPlace kMenuPlaces[HUD_MainBar::kMenuButtons] = {
    {330, 62, 100, 26}, {430, 62, 100, 26}, {530, 62, 100, 26}};
// These places pair by index with the fields in the constructor's arrays; the shield and dodge
// help fields take the box places.
constexpr HudPlace kHealthBarPlace{20, 8, 180, 48}, kEnergyBarPlace{800, 8, 140, 48};
constexpr HudPlace kHealthHelpPlace{206, 14, 64, 36}, kEnergyHelpPlace{728, 14, 64, 36};
constexpr HudPlace kShieldBarPlace{40, 62, 200, 12}, kDodgeBarPlace{720, 62, 200, 12};
constexpr HudPlace kShieldBoxPlace{14, 58, 24, 24}, kDodgeBoxPlace{928, 58, 24, 24};

void PlaceHudChild(DXC_GuiField& field, const HudPlace& place)
{
    field.SetPos(place.x, place.y);
    field.SetSize(place.width, place.height);
}

// A localised format for one float, else the text as it stands.
wString FormatOneFloat(const wString& helpTemplate, float value)
{
    // Only a template with no conversion or a single conversion of kind "f" is formatted, so a
    // template such as "%d" is never given a double.
    const std::string kinds = FormatConversionKinds(helpTemplate);
    if (!kinds.empty() && kinds != "f")
        return helpTemplate;
    wString text;
    text.Format(helpTemplate.c_str(), double(value));
    return text;
}

}  // namespace

HUD_MainBar::HUD_MainBar(bool createChildren) : GameGuiField("HUD_MainBar", createChildren)
{
    SetName("DXC_GuiTexField");
    SetPermanent(true);
    SetDragMode(kDragNever);
    SetSize(kWidth, kHeight);
    for (int32_t i = 0; i < kMenuButtons; ++i) {
        DXC_GuiFontButton& button = m_MenuButtons[i];
        AddChild(&button);
        PlaceHudChild(button, kMenuPlaces[i]);
        button.SetFont(nullptr);  // the interface's font
        button.SetBlink(kBlinkColour, kBlinkPeriod);
        button.SetLabelCentred(true);
    }
    // The bars array and the places array below must keep the same order, because the loop places
    // bars[i] at places[i].
    DXC_GuiField* bars[] = {&m_HealthBar, &m_EnergyBar, &m_HealthHelp, &m_EnergyHelp,
                            &m_ShieldBar, &m_DodgeBar,  &m_ShieldHelp, &m_DodgeHelp};
    const HudPlace places[] = {kHealthBarPlace, kEnergyBarPlace, kHealthHelpPlace, kEnergyHelpPlace,
                            kShieldBarPlace, kDodgeBarPlace,  kShieldBoxPlace,  kDodgeBoxPlace};
    for (size_t i = 0; i < std::size(bars); ++i) {
        AddChild(bars[i]);
        PlaceHudChild(*bars[i], places[i]);
    }
    // The help fields are kept on top so that they stay over the bars and their texts can show.
    for (DXC_GuiField* help : {&m_HealthHelp, &m_EnergyHelp, &m_ShieldHelp, &m_DodgeHelp})
        help->SetAlwaysOnTop(true);
    for (DXC_GuiButton& button : m_Buttons) {
        AddChild(&button);
        // The four extra buttons start closed.
        button.SetOpenState(false);  // the controller's to use
    }
    // At construction this fills the texts only when a game controller already exists; otherwise
    // ReadTexts returns at once and has to be called again later.
    ReadTexts();
}

void HUD_MainBar::ReadTexts()
{
    if (!g_GameCtrl)
        return;  // no database yet: the controller reads them once it is open
    for (int32_t i = 0; i < kMenuButtons; ++i)
        m_MenuButtons[i].SetLabel(GetGuiDBText(kHudTextGroup, kMenuTexts[i]));
    m_HealthHelp.SetHelpText(GetGuiDBText(kHudTextGroup, "medi_packs_overlay"));
    m_EnergyHelp.SetHelpText(GetGuiDBText(kHudTextGroup, "energy_cells_overlay"));
    m_ShieldHelp.SetHelpText(GetGuiDBText(kHudTextGroup, "shieldBox"));
    m_DodgeHelp.SetHelpText(GetGuiDBText(kHudTextGroup, "dodgeBox"));
    // A help value of 1 makes FormatEnergyBarHelp fill the template with the value and maximum as
    // integers; the dodge bar's formatter takes precedence over that.
    m_HealthBar.SetHelpText(GetGuiDBText(kHudTextGroup, "health_overlay"), 1, nullptr);
    m_EnergyBar.SetHelpText(GetGuiDBText(kHudTextGroup, "energy_overlay"), 1, nullptr);
    m_ShieldBar.SetHelpText(GetGuiDBText(kHudTextGroup, "shield_overlay"), 1, nullptr);
    m_DodgeBar.SetHelpText(GetGuiDBText(kHudTextGroup, "dodge_overlay"), 1, &HUD_MainBar::FormatDodgeHelp);
}

// The maximum is ignored and kDodgeProtection is 1, so the template shows the dodge value
// unchanged.
wString HUD_MainBar::FormatDodgeHelp(const wString& helpTemplate, float value, float maximum)
{
    (void)maximum;
    return FormatOneFloat(helpTemplate, value / kDodgeProtection);
}

// Example: health 3 of 1000 gives 0.3 percent, which truncates to 0 and then becomes 1 because
// health is above 0. A maximum of 0 gives a level of 0, so any positive health still shows 1.
// Health above the maximum stops at 100.
int32_t HUD_MainBar::HealthNumber(float health, float maximum)
{
    const float percent = EnergyBarLevel(health, maximum) * 100.0f;
    const int32_t number = int32_t(std::clamp(percent, 0.0f, 100.0f));
    return number == 0 && health > 0.0f ? 1 : number;
}

int32_t HUD_MainBar::EnergyNumber(float energy, float maximum)
{
    // Here health 3 of 1000 stays 0, because there is no floor.
    return int32_t(std::clamp(EnergyBarLevel(energy, maximum) * 100.0f, 0.0f, 100.0f));
}

void HUD_MainBar::Update()
{
    SciFiGameCtrl* ctrl = SciFiInputCtrl::GetGameCtrl();
    // A main character that is not a CreatureObj_SF is handled as if there were none.
    auto* hero = ctrl ? dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar()) : nullptr;
    // Without a character, only the character sheet and skills buttons stop blinking; the mission
    // log keeps its state. Nothing of the bar is drawn in that frame, since Render only calls
    // Update.
    if (!hero) {
        m_MenuButtons[kCharacterSheet].StartBlink(false);
        m_MenuButtons[kSkills].StartBlink(false);
        return;
    }
    // The mission log blinks while a mission is selected.
    m_MenuButtons[kMissionLog].StartBlink(ctrl->GetMissionLog().GetSelected() >= 0);
    m_MenuButtons[kCharacterSheet].StartBlink(hero->GetAdvancePoints() > 0);
    m_MenuButtons[kSkills].StartBlink(hero->GetSkillPoints() > 0);

    // While the character is frozen, the two percentages also keep their last values.
    if (!hero->m_Frozen) {  // a blocked character keeps what it showed
        m_Health = hero->GetHealth();
        m_MaxHealth = hero->GetMaxHealth();
        m_Energy = hero->GetMana();
        m_MaxEnergy = hero->GetMaxMana();
        m_Shield = hero->m_ShieldEnergy;
        m_MaxShield = hero->m_Values.maxShield;
        m_Dodge = hero->m_DodgeEnergy;
        m_MaxDodge = hero->m_Values.maxDodge;
        m_HealthNumber = HealthNumber(m_Health, m_MaxHealth);
        m_EnergyNumber = EnergyNumber(m_Energy, m_MaxEnergy);
    }
    // The bars are refreshed even when the character is frozen, using the stored values. Each help
    // field copies its bar's formatted help text, so both show the same text.
    m_HealthBar.SetValue(m_Health, m_MaxHealth);
    m_HealthHelp.SetHelpText(m_HealthBar.GetHelpText());
    m_EnergyBar.SetValue(m_Energy, m_MaxEnergy);
    m_EnergyHelp.SetHelpText(m_EnergyBar.GetHelpText());
    m_ShieldBar.SetValue(m_Shield, m_MaxShield);
    m_ShieldHelp.SetHelpText(m_ShieldBar.GetHelpText());
    m_DodgeBar.SetValue(m_Dodge, m_MaxDodge);
    m_DodgeHelp.SetHelpText(m_DodgeBar.GetHelpText());

    // The picture and children are drawn first, so the markers and numbers that follow are drawn
    // over them.
    DXC_GuiTexField::Render();
    // Without a device the values are still updated, but the markers and numbers are skipped.
    if (!gfx || !gfx->HasDevice())
        return;
    int32_t x = 0, y = 0;
    GetAbsPos(x, y);
    if (m_Shield > 0.0f && m_Markers[0].IsValid()) {
        gfx->SetMaterialStages(&m_Markers[0], -1);
        gfx->DrawTexture(float(x + kShieldMarkerX), float(y + kMarkerY), kWhite, 0.0f, 1.0f);
    }
    // The dodge marker compares the raw dodge value with the threshold, not its ratio to
    // m_MaxDodge.
    if (m_Dodge >= kDodgeMarkerLevel && m_Markers[1].IsValid()) {
        gfx->SetMaterialStages(&m_Markers[1], -1);
        gfx->DrawTexture(float(x + kDodgeMarkerX), float(y + kMarkerY), kWhite, 0.0f, 1.0f);
    }
    DrawNumber(m_HealthNumber, x + kHealthNumberRight, y + kNumberY);
    DrawNumber(m_EnergyNumber, x + kEnergyNumberRight, y + kNumberY);
}

void HUD_MainBar::DrawNumber(int32_t number, int32_t rightX, int32_t y)
{
    // From 100 up no digits are printed; the picture is drawn instead, and nothing at all is drawn
    // if the picture is not valid.
    if (number >= 100) {
        if (m_Hundred.IsValid()) {
            gfx->SetMaterialStages(&m_Hundred, -1);
            gfx->DrawTexture(float(rightX), float(y), kWhite, 0.0f, 1.0f);
        }
        return;
    }
    // The big font is used for as long as this scope object lives.
    DXC_GuiFontScope font(gfx, FindFont(kNumberFont), 0.0f, kWhite);
    if (number < 10) {  // a dim leading zero keeps the digits' place
        POINT size{0, 0};
        // Example: for 7 the width of "07" is measured and a dim "0" is printed that far left of
        // rightX; the "7" then ends at rightX, just after it.
        gfx->GetTextExtentW(size, 0, u"%02i", int(number));
        gfx->SetBlendMode(kDimBlendMode, kDimAlpha, 0);
        gfx->PrintfW(rightX - int32_t(size.x), y, u"0");
        // The normal blend mode has to come back before the digits are printed, or they would be
        // dimmed as well.
        gfx->SetBlendMode(kGuiBlendMode, 0, 0);
    }
    gfx->PrintfRightW(POINT{rightX, y}, u"%i", int(number));
}
