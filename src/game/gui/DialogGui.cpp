// DialogGui: showing a line with its speech-timed reveal, finishing and closing it, and the
// partners' conversation turns.
#include "game/gui/DialogGui.h"

#include "base/File.h"
#include "base/GameOptions.h"
#include "engine/gfx/DXC_Gfx.h"
#include "game/objects/CreatureObj.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "world/WorldCtrl.h"

namespace {

SciFiGameCtrl* DialogCtrl() { return dynamic_cast<SciFiGameCtrl*>(g_GameCtrl); }

// The element as a creature that can turn, or null (gone, or no creature).
CreatureObj* TalkingCreature(WorldElem* element)
{
    return element && element->IsCreature() ? dynamic_cast<CreatureObj*>(element) : nullptr;
}

constexpr float kDefaultTextSpeed = 25.0f;  // characters per second without speech

}  // namespace

DialogGui::DialogGui(bool createChildren) : GameGuiField("DialogGui", createChildren)
{
    SetName("DialogGui");
    SetDragMode(kDragNever);
    if (createChildren) {
        AddChild(&nameText);
        AddChild(&textViewer);
    }
    Finish();
    DXC_GuiField::SetOpenState(false);
}

DialogGui::~DialogGui()
{
    RemoveChild(&textViewer);
    RemoveChild(&nameText);
}

void DialogGui::Show(WorldElem* newSpeaker, WorldElem* newListener, int32_t script, const wString& name,
                     const wString& text, const String& speechFile)
{
    const bool speakerChanged = newSpeaker != speaker.Get();
    const bool listenerChanged = newListener != listener.Get();
    if (speakerChanged || listenerChanged || script != waitingScript) {
        if (speaker.Get() && speaker.Get() != newSpeaker)
            Close(true);
        speaker = newSpeaker;
        listener = newListener;
        waitingScript = script;
    }
    nameText.SetText(name);
    m_Text = text;
    m_SpeechFile = speechFile;
    SciFiGameCtrl* ctrl = DialogCtrl();
    if (manager && gfx && gfx->HasDevice()) {
        textViewer.Reset();
        textViewer.AddLine(wString(u"|cAAA") + text);
        textViewer.MarkChanged();
        textViewer.ScrollTo(0.0f, 0.0f, 0.0f);
        int32_t nameL, nameT, nameR, nameB, width, height, viewerW, viewerH;
        nameText.GetRect(nameL, nameT, nameR, nameB);
        GetSize(width, height);
        textViewer.GetSize(viewerW, viewerH);
        SetSize(width, nameB + kTextGap + viewerH);
        SetRelativePos(0.5f, 0.5f);
        float speed = g_Options.dialogTextSpeed > 0.0f ? g_Options.dialogTextSpeed : kDefaultTextSpeed;
        if (ctrl && !speechFile.IsEmpty() && File::Exists(speechFile.c_str())) {
            const double length = ctrl->GetWorld().PlaySpeech(speechFile.c_str(), 1);
            textViewer.Layout();
            if (length > 0.0)  // a speech of no length reveals at the reading speed
                speed = float(double(textViewer.CountCharacters()) / length);
        }
        textViewer.StartReveal(speed, kRevealFadeWidth);
    }
    if (CreatureObj* creature = TalkingCreature(speaker.Get()))
        speakerSavedState = uint8_t(creature->TurnForConversation(true, listener.Get(), speakerChanged, false));
    if (CreatureObj* creature = TalkingCreature(listener.Get()))
        listenerSavedState = uint8_t(creature->TurnForConversation(true, speaker.Get(), listenerChanged, false));
    DXC_GuiField::SetOpenState(true);
}

void DialogGui::Finish()
{
    SciFiGameCtrl* ctrl = DialogCtrl();
    if (!ctrl)
        return;  // the controller's own members are made before it is complete
    ctrl->GetWorld().StopSpeech();
    if (waitingScript < 0)
        return;
    const int32_t script = waitingScript;
    if (script != kAnswerToServer) {
        waitingScript = kNoScript;  // before the script runs: it may close this dialogue itself
        // A script that ended meanwhile (a level change, a reset) is told, not thrown: the click
        // or the closing that finished the line must go through.
        if (ctrl->GetWorld().GetScriptModule(script))
            ctrl->GetWorld().ReenterScript(script);
        else
            Warning("Tried to reenter invalid script: %i", script);
        return;
    }
    if (ctrl->IsNetworkGame() && !ctrl->SendDialogAnswered(0))
        return;  // kept: the next finish tries again
    waitingScript = kNoScript;
}

void DialogGui::RevealAll()
{
    if (textViewer.IsRevealComplete(0.0f))
        return;
    textViewer.SetRevealStart(DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx>::kNoReveal);
    const float end = textViewer.GetScrollBar().GetMax();
    textViewer.ScrollTo(0.0f, end, end);
}

void DialogGui::Close(bool restoreCreatures)
{
    if (restoreCreatures) {
        if (CreatureObj* creature = TalkingCreature(speaker.Get()))
            creature->TurnForConversation(false, listener.Get(), false, speakerSavedState != 0);
        if (CreatureObj* creature = TalkingCreature(listener.Get()))
            creature->TurnForConversation(false, speaker.Get(), false, listenerSavedState != 0);
        speakerSavedState = 0;
        listenerSavedState = 0;
    }
    Finish();
    speaker = nullptr;
    listener = nullptr;
    waitingScript = kNoScript;
    SetOpenState(false);
}

void DialogGui::SetOpenState(bool open)
{
    if (!open && IsOpen())
        Finish();
    DXC_GuiField::SetOpenState(open);
}

DXC_GuiField* DialogGui::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    if (button == 0 && event == kMousePressed) {
        if (textViewer.IsRevealComplete(0.0f))
            Finish();
        else
            RevealAll();
    }
    return this;
}
