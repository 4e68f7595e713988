// ChatGui: the multiplayer chat. Inactive, it is an overlay of the newest messages, each shown for
// a few seconds, the oldest line sliding out over the top during its last second; active (the
// player opened the chat), it shows the whole history over an input line whose Enter sends the
// line. The history is the network node's chat list, read every frame. The server makes it and
// never draws it.
#pragma once
#include "engine/gui/DXC_GuiInputText.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"
#include "game/gui/GameGuiField.h"

#include <cstdint>

class ChatGui : public DXC_GuiTexFieldEx, public GameGuiField {
public:
    static constexpr double kShowSeconds = 2.5;   // a message stands still this long,
    static constexpr double kSlideSeconds = 1.0;  // then slides out over this time
    static constexpr int32_t kOverlayLines = 6;

    explicit ChatGui(bool createChildren = true);
    ~ChatGui() override;

    void SetActive(bool active) { m_Active = active ? 1 : 0; }
    bool IsActive() const { return m_Active != 0; }
    // Flips the mode; the new one.
    bool ToggleActive()
    {
        m_Active = m_Active ? 0 : 1;
        return m_Active != 0;
    }
    // One history entry into the viewer: "sender: text", or the text alone for a line without
    // sender (a game notice that carries its words as the sender shows them alone).
    void AddMessageLine(const wString& sender, const wString& text);
    // The viewer as high as its text (within the mode's base less the margin when limited),
    // bottom-aligned on the mode's base at the input line's x, scrolled to its end.
    void LayoutViewer(bool limit);
    void Render() override;

    // The window set-up's values: where the viewer's bottom stands in each mode, the margin above
    // a limited viewer.
    void SetBases(int32_t active, int32_t inactive, int32_t margin)
    {
        activeBase = active;
        inactiveBase = inactive;
        viewerMargin = margin;
    }
    int32_t GetFirstShown() const { return firstShown; }

    DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> viewer;
    DXC_GuiInputText input;

private:
    int32_t Base() const { return m_Active ? activeBase : inactiveBase; }
    // Lines of the default font, for the empty overlay's slide.
    int32_t DefaultLineHeight() const;

    int32_t activeBase = 0;
    int32_t inactiveBase = 0;
    int32_t viewerMargin = 0;
    int32_t firstLineHeight = 0;
    uint8_t m_Active = 0;
    uint8_t wasActive = 1;
    double lastRebuild = -100.0;
    int32_t firstShown = 0;
    int32_t lastFirstShown = 0;
    int32_t lastCount = 0;
};
