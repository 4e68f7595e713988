// CharacterInfoGui: the panel's children.
#include "game/gui/CharacterInfoGui.h"

// Registers the title and the text viewer as the panel's children.
CharacterInfoGui::CharacterInfoGui()
{
    SetName("CharacterInfoGui");
    AddChild(&title);
    AddChild(&text);
    SetDragMode(kDragNever);
}
