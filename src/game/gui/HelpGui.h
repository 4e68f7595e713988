// HelpGui: the help window: a title, the scrolling help text and one button that closes it.
// Closing it while the game is paused resumes the game, since the help paused it. The server
// makes it and never opens it.
#pragma once
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiText.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"
#include "game/gui/GameGuiField.h"

class HelpGui : public DXC_GuiTexFieldEx, public GameGuiField {
public:
    explicit HelpGui(bool createChildren = true);
    ~HelpGui() override;

    // A click on the button since the last frame closes the window in this frame.
    void Render() override;
    void SetOpenState(bool open) override;

    DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> textViewer;
    DXC_GuiText title;
    DXC_GuiTexButton button;
};
