// HelpGui: its children, the close button and the pause it ends.
#include "game/gui/HelpGui.h"

#include "scifi/ctrl/SciFiGameCtrl.h"

HelpGui::HelpGui(bool createChildren) : GameGuiField("HelpGui", createChildren)
{
    SetName("HelpGui");
    SetDragMode(kDragNever);
    // The children are added in this order; the destructor removes them in the reverse order.
    AddChild(&button);
    AddChild(&title);
    AddChild(&textViewer);
}

HelpGui::~HelpGui()
{
    RemoveChild(&textViewer);
    RemoveChild(&title);
    RemoveChild(&button);
}

void HelpGui::Render()
{
    if (button.GetClicks(true) > 0)
        SetOpenState(false);
    DXC_GuiTexFieldEx::Render();
}

void HelpGui::SetOpenState(bool open)
{
    auto* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
    // The pause is toggled only when an open window closes while the game is paused, so closing an
    // already closed window, or closing while unpaused, never pauses the game.
    if (!open && IsOpen() && ctrl && ctrl->GetPauseFlag() != 0)
        ctrl->TogglePause();
    DXC_GuiTexFieldEx::SetOpenState(open);
}
