// DialogGui: the dialogue window: one line of a conversation between two creatures, the
// speaker's name over the spoken text, which is revealed letter by letter in step with the
// line's speech. A first click shows the rest of the text, a second finishes the line: the
// script that waits for it goes on (or, in a network game, the server is told). The two
// creatures turn to each other while the line shows and turn back when the window closes. The
// server's window takes the lines all the same and is never drawn.
#pragma once
#include "base/SmartPtr.h"
#include "base/String.h"
#include "engine/gui/DXC_GuiText.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"
#include "game/gui/GameGuiField.h"

#include <cstdint>

class DialogGui : public DXC_GuiTexFieldScaleable, public GameGuiField {
public:
    static constexpr int32_t kNoScript = -1;
    static constexpr int32_t kAnswerToServer = 99999999;  // the line's answer goes to the server
    static constexpr float kRevealFadeWidth = 10.0f;       // characters fading in at the reveal's edge
    static constexpr int32_t kTextGap = 30;                // between the name's bottom and the text

    explicit DialogGui(bool createChildren = true);
    ~DialogGui() override;

    // Opens the window; the flag asks for its opening fade, which comes with its drawing.
    void Open(int32_t fade)
    {
        (void)fade;
        SetOpenState(true);
    }
    // Shows a line. A new pair or a new waiting script first closes the old dialogue when another
    // creature spoke it; the same pair and script only replace the text.
    void Show(WorldElem* speaker, WorldElem* listener, int32_t waitingScript, const wString& name, const wString& text,
              const String& speechFile);
    // Ends the line: the speech stops and the waiting script goes on once (a server's line: the
    // answer is sent, and kept for another try while it cannot be).
    void Finish();
    // Shows the whole text at once.
    void RevealAll();
    // Ends the dialogue: the creatures turn back (with restoreCreatures), the line finishes, no
    // partner or script is kept and the window closes.
    void Close(bool restoreCreatures = true);
    // Closing the window finishes the line first.
    void SetOpenState(bool open) override;
    // A left press anywhere: finishes a fully shown line, else shows all of it.
    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;

    const wString& GetSpeaker() const { return nameText.GetText(); }
    const wString& GetText() const { return m_Text; }
    const String& GetSpeechPath() const { return m_SpeechFile; }
    // 0 the speaker, 1 the listener.
    WorldElem* GetPartner(int32_t index) const
    {
        return index == 0 ? speaker.Get() : (index == 1 ? listener.Get() : nullptr);
    }
    int32_t GetScriptID() const { return waitingScript; }
    // The dialogue's end was handled: kNoScript when nothing waits any more.
    void SetScriptID(int32_t scriptID) { waitingScript = scriptID; }

    DXC_GuiText nameText;
    DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> textViewer;

private:
    SmartPtr<WorldElem> speaker;
    SmartPtr<WorldElem> listener;
    uint8_t speakerSavedState = 0;
    uint8_t listenerSavedState = 0;
    int32_t waitingScript = kNoScript;
    wString m_Text;
    String m_SpeechFile;
};
