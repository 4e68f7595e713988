// HUD_BigEnergyBar: a heads-up fill level between 0 and 1 shown as ten cells that light up one
// after another; with it HUD_SmallEnergyBar, the same level as a continuous bar that a texture
// transform of stage 1 and the bar's effect cut off. Both keep a help template that the level's
// value and maximum fill. The main bar owns two of each; the server never draws them.
#pragma once
#include "base/String.h"
#include "engine/gfx/DXC_Texture.h"
#include "engine/gui/DXC_GuiTexField.h"

#include <cstdint>

class DXC_ShaderEffect;

// Formats the help text of a bar from its template, value and maximum.
using HUD_HelpFormatter = wString (*)(const wString& helpTemplate, float value, float maximum);

// The help text of a bar: the formatter's, else with a help value above 0 the template filled
// with value and maximum as integers (a template whose conversions take other values is shown as
// it stands), else the template.
wString FormatEnergyBarHelp(const wString& helpTemplate, int32_t helpValue, HUD_HelpFormatter formatter, float value,
                            float maximum);
// value / maximum, and 0 for a maximum of 0 or below (never a NaN or an infinity).
float EnergyBarLevel(float value, float maximum);

// What both bars share: the level and the help text its value and maximum fill.
class HUD_EnergyBarBase : public DXC_GuiTexField {
public:
    HUD_EnergyBarBase() { SetName("DXC_GuiTexField"); }

    void SetHelpText(const wString& helpTemplate, int32_t helpValue, HUD_HelpFormatter formatter);
    void SetValue(float value, float maximum);

    float m_Level = 0.0f;  // clamped when drawn

private:
    wString m_HelpTemplate;
    int32_t m_HelpValue = 0;
    HUD_HelpFormatter m_HelpFormatter = nullptr;
};

class HUD_BigEnergyBar : public HUD_EnergyBarBase {
public:
    static constexpr int32_t kCells = 10;

    void DrawPicture() override;
    // The lit cell k (0 .. 9) of the clamped level and how much of it is lit.
    int32_t GetCell(float& fraction) const;

    DXC_Texture& GetCellPicture(int32_t cell) { return m_Cells[cell]; }

private:
    DXC_Texture m_Cells[kCells];
};

class HUD_SmallEnergyBar : public HUD_EnergyBarBase {
public:
    static constexpr int32_t kAddressWrap = 1;
    static constexpr int32_t kAddressClamp = 3;

    void DrawPicture() override;

    DXC_ShaderEffect* m_Effect = nullptr;  // the owner's
};
