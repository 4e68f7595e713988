// LightPropGui: layout, set-ups, read-out, applying the bars to the light and the copied text.
#include "game/ctrl/LightPropGui.h"

#include "base/GameOptions.h"
#include "base/String.h"
#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/CopyTextToClipboard.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/PropertyEditorLayout.h"
#include "game/ctrl/GameCtrl.h"
#include "level/VSD_LightSource.h"
#include "world/WorldCtrl.h"

#include <cmath>

namespace {

// Rows at y 10 to 110 end at 130, and the button's top is at 147, so Build makes the window 147 +
// 35 + 10 = 192 high.
constexpr int32_t kLightButtonY = 147;
// This is about 1/255: a colour byte of 255 becomes a bar position of 1.0, and 128 becomes about
// 0.50.
constexpr float kByteToUnit = 0.003921569f;

}  // namespace

LightPropGui::LightPropGui(GameCtrl* ctrl) : m_Ctrl(ctrl)
{
    SetName("LightPropGui");
    PropertyEditorLayout::Build(*this, m_Bars, kBars, m_CopyButton, kLightButtonY);
    m_Bars[kHeight].SetRange(kHeightMin, kHeightMax);
}

LightPropGui::~LightPropGui()
{
    PropertyEditorLayout::Remove(*this, m_Bars, kBars, m_CopyButton);
}

void LightPropGui::SetIntensity(float value)
{
    // No logarithm of 0 or less: such a light is as dark as the bar goes.
    m_Bars[kIntensity].SetPosition(value > 0.0f ? float(std::log10(double(value) * 0.001) / 3.0) : 0.0f);
    // The value is read back from the bar rather than copied from the argument, so the read-out
    // intensity is what the bar now stands for; 1000 gives position 0 and 1,000,000 gives position
    // 1.
    m_ReadOutIntensity = GetBarIntensity();
}

void LightPropGui::SetColour(float r, float g, float b)
{
    m_Bars[kRed].SetPosition(r);
    m_Bars[kGreen].SetPosition(g);
    m_Bars[kBlue].SetPosition(b);
}

float LightPropGui::GetBarIntensity() const
{
    // This is the inverse of SetIntensity: position 0.5 gives 1000 x 10^1.5, about 31623.
    return float(1000.0 * std::pow(10.0, 3.0 * double(m_Bars[kIntensity].GetPosition())));
}

int32_t LightPropGui::GetShownHeight(float height) const
{
    const float scale = g_Options.lightScale != 0.0f ? g_Options.lightScale : 1.0f;  // no division by 0
    // lround rounds halves away from zero, so with a scale of 2 a height of 101 shows as 51.
    return int32_t(std::lround(double(height) / double(scale)));
}

void LightPropGui::SetLight(VSD_LightSource* light)
{
    m_Light = light;
    if (!light)
        return;
    SetColour(float(light->m_Colour[0]) * kByteToUnit, float(light->m_Colour[1]) * kByteToUnit,
              float(light->m_Colour[2]) * kByteToUnit);
    // The colour is recorded as the bars now hold it, and the height just below, so ApplyToLight
    // does not count an untouched colour or height bar as a change.
    for (int32_t i = 0; i < 3; ++i)
        m_AppliedColour[i] = m_Bars[kRed + i].GetPosition();
    m_Bars[kHeight].SetValue(int32_t(std::lround(light->GetOwnHeight())));
    m_AppliedHeight = float(m_Bars[kHeight].GetValue());
    SetIntensity(light->m_Intensity);
}

void LightPropGui::ReleaseFocus()
{
    DXC_GuiTexFieldScaleable::ReleaseFocus();
    // With no light, ApplyToLight returns at once and Render ignores the copy button.
    m_Light = nullptr;
}

void LightPropGui::ApplyToLight()
{
    VSD_LightSource* light = m_Light.Get();
    if (!light)
        return;
    const float colour[3] = {m_Bars[kRed].GetPosition(), m_Bars[kGreen].GetPosition(), m_Bars[kBlue].GetPosition()};
    const float height = float(m_Bars[kHeight].GetValue());
    const float intensity = GetBarIntensity();
    // The floats are compared exactly, so any bar movement, however small, rewrites the light and
    // asks the world to set it up again.
    if (colour[0] == m_AppliedColour[0] && colour[1] == m_AppliedColour[1] && colour[2] == m_AppliedColour[2] &&
        height == m_AppliedHeight && intensity == m_AppliedIntensity)
        return;  // nothing moved: the world is left alone
    for (int32_t i = 0; i < 3; ++i) {
        m_AppliedColour[i] = colour[i];
        // The position is rounded to the nearest byte: 0.5 gives 128.
        light->m_Colour[i] = uint8_t(colour[i] * 255.0f + 0.5f);
    }
    m_AppliedHeight = height;
    m_AppliedIntensity = intensity;
    light->m_Intensity = intensity;
    light->SetHeight(height);
    light->m_Range = 0.0f;  // worked out again from the new colour and intensity
    if (m_Ctrl)
        m_Ctrl->GetWorld().SetupLight(light->m_ObjID);
}

std::string LightPropGui::GetCopyText() const
{
    const VSD_LightSource* light = m_Light.Get();
    String text;
    // The intensity comes from the light itself, and the colour and height from the last applied
    // values, giving for example int=31623, col=1.00,0.50,0.00, height=51.
    text.Format("int=%i\r\ncol=%.2f,%.2f,%.2f\r\nheight=%i", light ? int32_t(std::lround(light->m_Intensity)) : 0,
                m_AppliedColour[0], m_AppliedColour[1], m_AppliedColour[2], GetShownHeight(m_AppliedHeight));
    return text.c_str();
}

void LightPropGui::DrawReadOut()
{
    if (!gfx || !gfx->HasDevice())
        return;  // no read-out to work out
    // Each line sits at its bar's index, so PropertyEditorLayout draws it on that bar's row.
    String lines[kBars];
    lines[kRed].Format("R: %.2f", m_Bars[kRed].GetPosition());
    lines[kGreen].Format("G: %.2f", m_Bars[kGreen].GetPosition());
    lines[kBlue].Format("B: %.2f", m_Bars[kBlue].GetPosition());
    lines[kHeight].Format("H: %i", GetShownHeight(float(m_Bars[kHeight].GetValue())));
    lines[kIntensity].Format("I: %i", int32_t(std::lround(GetBarIntensity())));
    int32_t x, y;
    GetAbsPos(x, y);
    PropertyEditorLayout::DrawReadOut(gfx, manager, x, y, lines, kBars);
}

void LightPropGui::Render()
{
    DXC_GuiTexFieldScaleable::Render();
    DrawReadOut();
    // The values are applied after the read-out and before the copy, so the copied text already
    // holds this frame's bar values.
    ApplyToLight();
    if (m_CopyButton.GetClicks(true) > 0 && m_Light.Get())
        CopyTextToClipboard(GetCopyText().c_str());
}
