// MessageBoxGui: the message box that can be faded, with its two relatives on the same text
// viewer: the pop-up message and the subtitle window, which hides itself once its line is
// revealed. Their text is the viewer's entry list.
#pragma once
#include "base/String.h"
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"

#include <cstdint>

class PopUpMessageGui : public DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> {};

// Permanent and always on top, and the mouse passes through it.
class MessageBoxGui : public DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> {
public:
    MessageBoxGui();

    // Below 1.0 the box is drawn with the blending mode that fades it.
    void Render() override;
    void SetOpacity(float value) { m_Opacity = value; }
    float GetOpacity() const { return m_Opacity; }
    // The blending mode and alpha the box is drawn with.
    void GetDrawBlend(int32_t& mode, int32_t& alpha) const;

private:
    float m_Opacity = 1.0f;
};

// Shows one subtitle line, revealed letter by letter. The game's subtitles drive it step by
// step: opacity, the entries emptied, start time and display limit (the reveal's start and
// speed), the line, then the reveal at a rate of characters per second. While the line is being
// revealed the window scrolls so that the letters being revealed stay in view; once it is
// revealed, after the hold time, the window hides itself.
class SubTitleGui : public DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> {
public:
    static constexpr float kFadeWidth = 10.0f;  // characters fading in at the reveal's edge

    SubTitleGui() { SetName("SubTitleGui"); }

    void Render() override;
    // The line alone, revealed over the seconds.
    void ShowLine(const wString& line, float seconds);
    float GetDisplayTime() const { return m_DisplayTime; }
    void SetHoldTime(float seconds) { m_HoldTime = seconds; }
    float GetHoldTime() const { return m_HoldTime; }
    // The scroll position that keeps the letters being revealed in view; the present one when
    // nothing is being revealed.
    float GetRevealScroll();

    void SetAlpha(float alpha) { m_Alpha = alpha; }
    float GetAlpha() const { return m_Alpha; }
    // The entries go, and with them the formatted text.
    void ClearFormattedText()
    {
        Reset();
        m_FormattedText = wString();
    }
    void AddFormattedLine(const wString& text)
    {
        AddLine(text);
        m_FormattedText += text;
    }
    // Characters of the formatted text: what the reading time is measured by.
    int32_t GetTextCount() const { return m_FormattedText.TextLength(); }
    void SetStartTime(double seconds) { SetRevealStart(seconds); }
    double GetStartTime() const { return GetRevealStart(); }
    void SetDisplayLimit(float seconds) { SetRevealSpeed(seconds); }
    float GetDisplayLimit() const { return GetRevealSpeed(); }
    // The reveal at rate characters per second with fadeWidth characters fading in; the text
    // takes its count over the rate to show.
    void StartDisplay(float rate, float width)
    {
        m_DisplayTime = rate > 0.0f ? float(GetTextCount()) / rate : 0.0f;
        StartReveal(rate, width);
        SetOpenState(true);
    }
    float GetRate() const { return GetRevealSpeed(); }
    // The fade after a line: the pause that follows it.
    void SetFadeTime(float seconds) { m_FadeTime = seconds; }
    float GetFadeTime() const { return m_FadeTime; }

private:
    float m_HoldTime = 0.0f;
    float m_DisplayTime = 0.0f;
    float m_Alpha = 1.0f;
    wString m_FormattedText;
    float m_FadeTime = 0.0f;
};
