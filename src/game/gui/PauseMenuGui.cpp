// PauseMenuGui: its layout, which buttons are open in which state of the game, and what a click
// asks of the controller.
#include "game/gui/PauseMenuGui.h"

#include "game/ctrl/StateManager.h"
#include "game/objects/CreatureObj.h"
#include "scifi/ctrl/SciFiGameCtrl.h"

namespace {

// The menu's texts and places, in member order: the title, then the buttons.
struct PauseMenuPlace {
    const char* label;
    int32_t x, y, width, height;
};
constexpr int32_t kPauseMenuWidth = 560;
constexpr int32_t kPauseMenuHeight = 240;
constexpr PauseMenuPlace kPauseTitlePlace = {"Game paused", 0, 16, kPauseMenuWidth, 32};
// Entry i names and places m_Buttons[i], so the order must follow the Button enum. For example,
// index 4, kEndGame, is "End game".
constexpr PauseMenuPlace kPauseButtonPlaces[PauseMenuGui::kButtons] = {
    {"Resume", 180, 64, 200, 32},    {"Load", 180, 104, 200, 32},  {"Restart", 16, 176, 96, 32},
    {"Options", 120, 176, 96, 32},   {"End game", 232, 176, 96, 32}, {"Help", 344, 176, 96, 32},
    {"Quit", 448, 176, 96, 32},
};

}  // namespace

PauseMenuGui::PauseMenuGui(bool createChildren)
{
    (void)createChildren;  // the menu always has its buttons
    SetName("PauseMenuGui");
    SetDragMode(kDragNever);
    SetSize(kPauseMenuWidth, kPauseMenuHeight);
    m_Title.SetText(wString(kPauseTitlePlace.label));
    m_Title.SetRect(kPauseTitlePlace.x, kPauseTitlePlace.y, kPauseTitlePlace.x + kPauseTitlePlace.width, kPauseTitlePlace.y + kPauseTitlePlace.height);
    m_Title.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignCentre);
    AddChild(&m_Title);
    for (int32_t i = 0; i < kButtons; ++i) {
        const PauseMenuPlace& place = kPauseButtonPlaces[i];
        m_Buttons[i].SetLabel(place.label);
        m_Buttons[i].SetLabelCentred(true);
        m_Buttons[i].SetRect(place.x, place.y, place.x + place.width, place.y + place.height);
        AddChild(&m_Buttons[i]);
    }
    // The close button sits in the top-right corner. From the first frame on, UpdateButtons
    // decides whether it is open.
    closeButton.SetPos(kPauseMenuWidth - kCloseButtonSize, 0);
    closeButton.SetOpenState(true);
    SetOpenState(false);
}

void PauseMenuGui::Render()
{
    SciFiGameCtrl* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
    // Without the sci-fi controller, the menu is only drawn: no button states change and no clicks
    // are read.
    if (!ctrl) {
        DXC_GuiTexFieldEx::Render();
        return;
    }
    const int32_t connection = ctrl->GetConnectionState();
    const bool transfer = connection >= 1 && connection <= 9;  // a network level transfer runs
    // The buttons are updated before drawing and the clicks handled after it, both with the same
    // transfer flag.
    UpdateButtons(*ctrl, transfer);
    DXC_GuiTexFieldEx::Render();
    HandleClicks(*ctrl, transfer);
}

void PauseMenuGui::UpdateButtons(SciFiGameCtrl& ctrl, bool transfer)
{
    // During a transfer, only resume and close are forced open. End game and quit are never
    // changed by UpdateButtons.
    if (transfer) {
        m_Buttons[kResume].SetOpenState(true);
        closeButton.SetOpenState(true);
        for (int32_t which : {kLoad, kRestart, kOptions, kHelp})
            m_Buttons[which].SetOpenState(false);
        return;
    }
    m_Buttons[kOptions].SetOpenState(true);
    m_Buttons[kHelp].SetOpenState(true);
    CreatureObj* hero = ctrl.GetMainChar();
    // Resuming needs a living hero, or any nonzero debug mode. The close button follows the same
    // rule, so the menu cannot be dismissed while the hero is dead.
    const bool canResume = (hero && !hero->IsDead()) || ctrl.GetDebugMode() != 0;
    m_Buttons[kResume].SetOpenState(canResume);
    closeButton.SetOpenState(canResume);
    m_Buttons[kLoad].SetOpenState(true);
    // Restart is offered only outside multiplayer.
    m_Buttons[kRestart].SetOpenState(!ctrl.IsMultiplayerGame(false));
}

// Each button's clicks are read and cleared; during a transfer only end game, quit and resume.
void PauseMenuGui::HandleClicks(SciFiGameCtrl& ctrl, bool transfer)
{
    // GetClicks(true) reads and clears a button's clicks. Because of the short-circuit on
    // transfer, load, restart, options and help are not read during a transfer.
    const auto clicked = [&](int32_t which) { return m_Buttons[which].GetClicks(true) > 0; };
    const bool network = ctrl.IsMultiplayerGame(false);
    if (!transfer && clicked(kLoad)) {
        if (!network) {
            // In single player the player picks a save slot. A slot below 1 loads nothing and
            // leaves the menu open; otherwise the menu closes before the load.
            const int32_t slot = ctrl.ChooseCharacterSaveSlot(false);
            if (slot >= 1) {
                ctrl.TogglePauseMenu();
                ctrl.LoadGame(slot, 0, 0);
            }
        } else {
            // In a network game the request goes to the other side and the menu closes at once.
            ctrl.SendLoadCheckpoint(0);
            ctrl.TogglePauseMenu();
        }
    }
    if (!transfer && clicked(kRestart)) {
        if (!network) {
            ctrl.TogglePauseMenu();
            // The menu is closed first. Slot 1 is loaded when its save is valid; otherwise byte
            // event 0 is queued.
            if (ctrl.IsCharacterSaveValid(1))
                ctrl.LoadGame(1, 0, 1);
            else
                ctrl.AddByteEvent(0);
        } else {
            ctrl.SendRestartLevel();
            ctrl.TogglePauseMenu();
        }
    }
    if (!transfer && clicked(kOptions))
        ctrl.GetOptionsWindow().ToggleOpen();
    if (!transfer && clicked(kHelp)) {
        ctrl.TogglePauseMenu();
        ctrl.ToggleHelp();
    }
    StateManager* states = ctrl.GetStateManager();
    if (clicked(kEndGame)) {
        // The pause is toggled even when there is no state manager; only the state change needs
        // one.
        ctrl.TogglePause();
        if (states)
            states->SetState(kStateEndOfGame);
    }
    if (clicked(kQuit) && states)
        states->SetState(StateManager::kStateQuit);
    // Resume is checked last, after every other action of the frame.
    if (clicked(kResume))
        ctrl.TogglePauseMenu();
}

void PauseMenuGui::OnClose()
{
    // The pause is toggled only when the sci-fi controller exists.
    if (SciFiGameCtrl* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl))
        ctrl->TogglePause();
}
