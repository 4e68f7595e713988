// CharacterInfoGui: the information panel of the new-character screen: a title and a text
// viewer on a frame of nine pictures, filled by the class selection with the class's name and
// description. It cannot be dragged; drawing and sizing are the frame's.
#pragma once
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiTexFieldScaleable.h"
#include "engine/gui/DXC_GuiText.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"

class CharacterInfoGui : public DXC_GuiTexFieldScaleable {
public:
    CharacterInfoGui();

    DXC_GuiText title;
    DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> text;
};
