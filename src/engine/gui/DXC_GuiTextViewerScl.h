// DXC_GuiTextViewerScl: a framed, scrollable text window with a close button, the frame sized by
// its owner rather than by its text.
#pragma once
#include "engine/gui/DXC_CloseButtonField.h"
#include "engine/gui/DXC_GuiScaleableText.h"

#include <cstdint>

class DXC_GuiTextViewerScl : public DXC_GuiScaleableText, public virtual DXC_CloseButtonField {
public:
    DXC_GuiTextViewerScl();
    ~DXC_GuiTextViewerScl() override;

    void Render() override;
    // The frame and the text area take the size; the text is laid out again.
    void SetSize(int32_t width, int32_t height) override;
};
