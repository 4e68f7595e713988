// BookGui: the window of a book, terminal or note that the player reads in the world: a title, a
// scrolling text and one button that closes it. The controller fills and opens it; the window
// set-up adds the children. The server makes it and never opens it.
#pragma once
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiText.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"
#include "game/gui/GameGuiField.h"

class BookGui : public DXC_GuiTexFieldScaleable, public GameGuiField {
public:
    explicit BookGui(bool createChildren = true) : GameGuiField("BookGui", createChildren)
    {
        SetName("BookGui");
        SetDragMode(kDragNever);
    }

    // A click on the button since the last frame closes the window in this frame.
    void Render() override;

    DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> textViewer;
    DXC_GuiText title;
    DXC_GuiTexButton button;
};
