// ObjectNameGui: the label that floats over a world object and names it: for an item its kind and
// its name in the tier's colour, for anything else its display name, and for a fallen player who
// can be revived a hint. It turns light yellow under the mouse, and a press on it acts like a
// press on the object. The dedicated server never creates one.
#pragma once
#include "base/SmartPtr.h"
#include "base/String.h"
#include "engine/gui/DXC_GuiTexFieldScaleable.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"
#include "world/WorldElem.h"

#include <cstdint>

class ObjectNameGui : public DXC_GuiTextViewerTmp<DXC_GuiTexFieldScaleable> {
public:
    using Viewer = DXC_GuiTextViewerTmp<DXC_GuiTexFieldScaleable>;
    static constexpr int32_t kFrameParts = 9;
    static constexpr uint32_t kHoverColour = 0xFFFFFF9Bu;
    static constexpr uint32_t kTextColour = 0xFFFFFFFFu;
    static constexpr int32_t kMaxHeight = 500;

    explicit ObjectNameGui(bool createChildren = true);

    // Names the element: the text is made and the label sized, unless it names it already and
    // an item's stack count is unchanged.
    void SetObject(WorldElem* element);
    WorldElem* GetObject() const { return m_Object.Get(); }
    WorldElem* GetCharacter() const { return GetObject(); }
    // The lines for the named object in the present colour.
    void GenerateText();
    int32_t GetShownCount() const { return m_ShownCount; }
    uint32_t GetTextColour() const { return m_TextColour; }

    // The colour by the mouse (the text made again when it changes), then the viewer.
    void Render() override;
    // A press of the controller's button for acting on objects passes to the object.
    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;
    void SetSize(int32_t width, int32_t height) override { Viewer::SetSize(width, height); }
    void SetOpenState(bool open) override { Viewer::SetOpenState(open); }
    void Nop() override { Viewer::Nop(); }

    // The frame's pictures row by row: corners, edges and middle.
    DXC_Texture& GetFramePart(int32_t part);

private:
    void FitToText();

    SmartPtr<WorldElem> m_Object;
    int32_t m_ShownCount = -1;
    uint32_t m_TextColour = 0xFFFFFFFFu;
};
