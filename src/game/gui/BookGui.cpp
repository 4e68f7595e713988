// BookGui: the close button, read once a frame.
#include "game/gui/BookGui.h"

void BookGui::Render()
{
    if (button.GetClicks(true) > 0)
        SetOpenState(false);
    DXC_GuiTexFieldScaleable::Render();
}
