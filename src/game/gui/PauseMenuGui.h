// PauseMenuGui: the in-game menu: a title and seven buttons (resume and load, then a row of
// restart, options, end game, help and quit). Each frame it opens the buttons that make sense for
// the game's state and acts on the clicks through the controller. The dedicated server makes it
// and never draws it, so no button is ever pressed there.
#pragma once
#include "engine/gui/DXC_GuiFontButton.h"
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiText.h"

#include <cstdint>

class SciFiGameCtrl;

class PauseMenuGui : public DXC_GuiTexFieldEx {
public:
    // The buttons in member order, named by their action.
    enum Button : int32_t { kResume, kLoad, kRestart, kOptions, kEndGame, kHelp, kQuit, kButtons };
    static constexpr int32_t kStateEndOfGame = 101;

    explicit PauseMenuGui(bool createChildren = true);

    // Opens and closes the buttons, draws, then the clicks.
    void Render() override;
    // The close button toggles the pause before the window closes.
    void OnClose() override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldEx::SetSize(width, height); }

    DXC_GuiText& GetTitle() { return m_Title; }
    DXC_GuiFontButton& GetButton(int32_t which) { return m_Buttons[which]; }

private:
    void UpdateButtons(SciFiGameCtrl& ctrl, bool transfer);
    void HandleClicks(SciFiGameCtrl& ctrl, bool transfer);

    DXC_GuiText m_Title;
    DXC_GuiFontButton m_Buttons[kButtons];
};
