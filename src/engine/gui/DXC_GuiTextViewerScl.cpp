// DXC_GuiTextViewerScl: the window's set-up, size and drawing.
#include "engine/gui/DXC_GuiTextViewerScl.h"

DXC_GuiTextViewerScl::DXC_GuiTextViewerScl()
{
    SetAutoSize(false, false);
    SetInsets(kFrameInset, kFrameInset, kFrameInset, kFrameInset);
    AddChild(&closeButton);
    SetName("DXC_GuiTextViewerScl");
}

DXC_GuiTextViewerScl::~DXC_GuiTextViewerScl() { RemoveChild(&closeButton); }

void DXC_GuiTextViewerScl::Render()
{
    UpdateCloseButton();
    DXC_GuiScaleableText::Render();
}

// The viewer lays its text out again when the size changed; an unchanged size (a self-sizing
// window fitting its text again) lays nothing out.
void DXC_GuiTextViewerScl::SetSize(int32_t width, int32_t height) { DXC_GuiScaleableText::SetSize(width, height); }
