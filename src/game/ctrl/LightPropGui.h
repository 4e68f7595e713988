// LightPropGui: the developer's editor of a placed light: colour, height and intensity on scroll
// bars, applied to the light as they move, and the values copied as lines of the level
// description. A client window; the dedicated server never shows it.
#pragma once
#include "base/SmartPtr.h"
#include "engine/gui/DXC_GuiScrollBar.h"
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiTexFieldScaleable.h"

#include <cstdint>
#include <string>

class GameCtrl;
class VSD_LightSource;

class LightPropGui : public DXC_GuiTexFieldScaleable {
public:
    enum Bar : int32_t { kRed, kGreen, kBlue, kHeight, kIntensity, kBars };
    static constexpr int32_t kHeightMin = -1001;
    static constexpr int32_t kHeightMax = 1000;

    // The controller whose world recomputes an edited light; none for a window of its own.
    explicit LightPropGui(GameCtrl* ctrl = nullptr);
    ~LightPropGui() override;

    // The light to edit, or none: the bars take its values.
    void SetLight(VSD_LightSource* light);
    VSD_LightSource* GetLight() const { return m_Light.Get(); }
    // The intensity bar at log10(v / 1000) / 3; 0 or less puts it at 0.
    void SetIntensity(float value);
    void SetColour(float r, float g, float b);
    // The intensity the bar stands for: 1000 x 10^(3 x position).
    float GetBarIntensity() const;
    // The height as shown and copied: the bar's value over "LightScale" (0 counts as 1).
    int32_t GetShownHeight(float height) const;
    float GetReadOutIntensity() const { return m_ReadOutIntensity; }
    // The lines the copy button puts on the clipboard.
    std::string GetCopyText() const;
    DXC_GuiScrollBar& GetBar(int32_t which) { return m_Bars[which]; }
    DXC_GuiTexButton& GetCopyButton() { return m_CopyButton; }

    void ReleaseFocus() override;
    // The frame and the bars, the read-out, the values applied to the light, the copy.
    void Render() override;
    // The bars' values into the light when any has changed since they were last applied.
    void ApplyToLight();

private:
    void DrawReadOut();

    GameCtrl* m_Ctrl;
    DXC_GuiScrollBar m_Bars[kBars];
    DXC_GuiTexButton m_CopyButton;
    SmartPtr<VSD_LightSource> m_Light;
    float m_AppliedColour[3] = {0.0f, 0.0f, 0.0f};
    float m_AppliedHeight = 0.0f;
    float m_AppliedIntensity = 0.0f;
    float m_ReadOutIntensity = 0.0f;
};
