// HUD_BigEnergyBar and HUD_SmallEnergyBar: the help texts, the cells and the cut-off bar.
#include "game/gui/HUD_BigEnergyBar.h"

#include "engine/gfx/DXC_Gfx.h"
#include "world/GameCtrlInterface.h"
#include "scifi/text/FormatConversions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t kLitCellColour = 0xFFFFFFFFu;

float ClampLevel(float level) { return std::clamp(level, 0.0f, 1.0f); }

// The conversions a template may have to be filled with the two integers.
bool TakesTwoIntegers(const wString& helpTemplate)
{
    const std::string kinds = FormatConversionKinds(helpTemplate);
    return kinds.empty() || kinds == "d" || kinds == "dd";
}

// Truncated toward zero; a value beyond the integers (or none at all) would be undefined.
int TruncatedInt(float value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(double(value), double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

float EnergyBarLevel(float value, float maximum)
{
    if (!(maximum > 0.0f))
        return 0.0f;  // a NaN would pass the clamp into the cell arithmetic
    const float level = value / maximum;
    return std::isfinite(level) ? level : 0.0f;
}

wString FormatEnergyBarHelp(const wString& helpTemplate, int32_t helpValue, HUD_HelpFormatter formatter, float value,
                            float maximum)
{
    if (formatter)
        return formatter(helpTemplate, value, maximum);
    if (helpValue <= 0 || !TakesTwoIntegers(helpTemplate))
        return helpTemplate;
    wString text;
    text.Format(helpTemplate.c_str(), TruncatedInt(value), TruncatedInt(maximum));
    return text;
}

void HUD_EnergyBarBase::SetHelpText(const wString& helpTemplate, int32_t helpValue, HUD_HelpFormatter formatter)
{
    m_HelpTemplate = helpTemplate;
    m_HelpValue = helpValue;
    m_HelpFormatter = formatter;
    SetAlwaysOnTop(!helpTemplate.IsEmpty() || helpValue != 0);
}

void HUD_EnergyBarBase::SetValue(float value, float maximum)
{
    m_Level = EnergyBarLevel(value, maximum);
    DXC_GuiField::SetHelpText(FormatEnergyBarHelp(m_HelpTemplate, m_HelpValue, m_HelpFormatter, value, maximum));
}

int32_t HUD_BigEnergyBar::GetCell(float& fraction) const
{
    const float level = ClampLevel(m_Level);
    const int32_t cell = int32_t(level * 9.999f);  // 1.0 stays in the last cell
    fraction = level * 10.0f - float(cell);
    return cell;
}

void HUD_BigEnergyBar::DrawPicture()
{
    if (!g_GameCtrl || !g_GameCtrl->GetMainChar() || !gfx || !gfx->HasDevice())
        return;
    int32_t rect[4];
    GetAbsRect(rect[0], rect[1], rect[2], rect[3]);
    float fraction = 0.0f;
    const int32_t lit = GetCell(fraction);
    for (int32_t cell = 0; cell <= lit; ++cell) {
        uint32_t colour = kLitCellColour;
        if (cell == lit) {
            const long alpha = std::clamp(std::lround(double(fraction) * 255.0), 0L, 255L);
            colour = (uint32_t(alpha) << 24) | 0x00FFFFFFu;
        }
        DrawStretched(gfx, m_Cells[cell], rect, colour);  // a cell without a picture is skipped
    }
}

void HUD_SmallEnergyBar::DrawPicture()
{
    if (!gfx || !gfx->HasDevice())
        return;
    // The effect cuts the bar where stage 1's coordinates, scaled in U by the level, leave 0..1.
    D3DXMATRIX transform;
    D3DXMatrixIdentity(&transform);
    transform.m[0][0] = ClampLevel(m_Level);
    picture.SelectStage(1);
    picture.SetStageMatrix(&transform);
    picture.SelectStage(0);
    gfx->SetTextureAddressU(kAddressClamp, 1);
    gfx->SetTextureAddressV(kAddressClamp, 1);
    gfx->SetActiveEffect(m_Effect);
    DXC_GuiTexField::DrawPicture();
    gfx->SetActiveEffect(nullptr);
    gfx->SetTextureAddressU(kAddressWrap, 1);
    gfx->SetTextureAddressV(kAddressWrap, 1);
}
