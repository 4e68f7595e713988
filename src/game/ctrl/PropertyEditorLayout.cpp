// PropertyEditorLayout: the read-out both property editors draw beside their bars.
#include "game/ctrl/PropertyEditorLayout.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiFontScope.h"
#include "engine/gui/DXC_GuiManager.h"

void PropertyEditorLayout::DrawReadOut(DXC_Gfx* gfx, DXC_GuiManager* manager, int32_t x, int32_t y,
                                       const String* lines, int32_t count)
{
    if (!gfx || !gfx->HasDevice() || !manager)
        return;
    DXC_GuiFontScope scope(gfx, manager->GetDefaultFont(), 0.0f, manager->GetDefaultTextColour());
    if (!scope.CanDraw())
        return;
    // Row i is drawn at y + 10 + 25i, the same offsets Build gives the bars, so the third line (i
    // = 2) lands at y + 60 beside the third bar; x + 10 keeps it left of the bars at x 90.
    for (int32_t i = 0; i < count; ++i)
        gfx->PrintfW(x + 10, y + 10 + i * kRowStep, u"%s", wString(lines[i].c_str()).c_str());
}
