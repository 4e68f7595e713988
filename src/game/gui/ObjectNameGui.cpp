// ObjectNameGui: the label's text for items, other objects and fallen players, its size, its
// hover colour and the press passed to the object.
#include "game/gui/ObjectNameGui.h"

#include "engine/gfx/DXC_Gfx.h"
#include "game/ctrl/GuiDBText.h"
#include "game/objects/ItemBase.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/Item_SF.h"

#include <algorithm>

namespace {

// This speed is set again on every rebuild, because GenerateText starts with Reset.
constexpr float kLabelRevealSpeed = 10.0f;
constexpr float kLabelHeightMargin = 0.025f;  // of the screen's height, below the text
constexpr float kLabelWidthMargin = 0.01f;    // of the screen's height, beside the text
constexpr int16_t kLabelGoldType = 101;       // its count shows even for one

// The kind line's key of the equipment types that have one.
const char* LabelItemKindKey(int32_t type)
{
    // Any other type returns null, and GenerateText then writes no kind line.
    switch (type) {
    case 0: return "weapon";
    case 1: return "head";
    case 2: return "body";
    case 200: return "weapon_socket";
    case 201: return "head_socket";
    case 202: return "body_socket";
    default: return nullptr;
    }
}

}  // namespace

ObjectNameGui::ObjectNameGui(bool createChildren)
{
    (void)createChildren;  // a label has no children of its own
    SetName("ObjectNameGui");
    // The label starts closed; the code that owns it decides when it is shown.
    SetOpenState(false);
}

DXC_Texture& ObjectNameGui::GetFramePart(int32_t part)
{
    static constexpr Piece kRowOrder[kFrameParts] = {kTopLeft,    kTopEdge,   kTopRight,  kLeftEdge,  kMiddle,
                                                     kRightEdge, kBottomLeft, kBottomEdge, kBottomRight};
    // The clamp keeps any index inside the nine pieces: -1 gives the top-left corner and 12 the
    // bottom-right one.
    return GetFramePicture(kRowOrder[std::clamp(part, 0, kFrameParts - 1)]);
}

void ObjectNameGui::SetObject(WorldElem* element)
{
    bool remake = false;
    // An item whose stack count changed forces a rebuild even when the same element is named
    // again. Because m_ShownCount starts at -1, the first item with a record always counts as
    // changed.
    if (element && element->m_TypeCode == ElemType::kItem && element->m_LinkedItem &&
        element->m_LinkedItem->m_Count != m_ShownCount) {
        m_ShownCount = element->m_LinkedItem->m_Count;
        remake = true;
    }
    // If the element is the same, including null again, and no count changed, the text and size
    // are left as they are.
    if (element == m_Object.Get() && !remake)
        return;
    m_Object = element;
    GenerateText();
    FitToText();
}

void ObjectNameGui::FitToText()
{
    DXC_Gfx* graphics = Graphics();
    if (!graphics)
        return;  // nothing is measured without a graphics object
    int32_t screenWidth = 0, screenHeight = 0;
    graphics->GetResolution(screenWidth, screenHeight);
    // The width starts at a quarter of the screen (480 at 1920 wide) so the text is laid out at
    // that width. The height starts as the top and bottom insets only.
    SetSize(screenWidth / 4, insets[kInsetTop] + insets[kInsetBottom]);
    Layout();
    int32_t width = 0, height = 0;
    GetSize(width, height);
    // The margin passed in is 2.5% of the screen height, 27 pixels at 1080. The size is read again
    // afterwards to pick up the height FitHeight left.
    FitHeight(int32_t(float(screenHeight) * kLabelHeightMargin), height, kMaxHeight);
    GetSize(width, height);
    // The width then shrinks to the text: text width plus the side insets plus 1% of the screen
    // height (10 pixels at 1080). The fitted height is kept.
    SetSize(int32_t(GetTextWidth()) + insets[kInsetLeft] + insets[kInsetRight] +
                int32_t(float(screenHeight) * kLabelWidthMargin),
            height);
}

void ObjectNameGui::GenerateText()
{
    // Old lines are cleared first, so with no object the label ends up empty.
    Reset();
    SetRevealSpeed(kLabelRevealSpeed);
    SetTextColour(m_TextColour);
    WorldElem* object = m_Object.Get();
    if (!object)
        return;
    SciFiGameCtrl* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
    if (object->m_TypeCode == ElemType::kItem) {
        InventoryItem* record = object->m_LinkedItem;
        // An item element without a linked record falls back to its display name, like any other
        // object.
        if (!record) {
            AddLine(object->GetDisplayName());
        } else if (auto* item = dynamic_cast<Item_SF*>(record)) {
            const wString colour = SciFiGameCtrl::GetItemTierColorCode(item->m_Tier);
            // The kind line appears only for the six types the table knows. Its key is passed to
            // DBGetField with "ItemType" and "content", and the line is drawn in the tier's colour
            // code.
            if (const char* kind = LabelItemKindKey(item->m_EquipmentType)) {
                wString kindText(kind);
                DBGetField(kindText, "ItemType", "content");
                AddLine(colour + kindText);
            }
            wString line = colour;
            // For example, a stack of 5 gives the colour code, then "5 ", then the name. Gold
            // shows "1 " even for a single piece.
            if (item->m_Count > 1 || item->m_EquipmentType == kLabelGoldType) {
                wString count;
                count.Format(u"%i ", item->m_Count);
                line += count;
            }
            AddLine(line + item->GetLocalizedName());
        } else {
            // A record that is not an Item_SF reports through the controller and leaves only the
            // lines added so far. Because of the return, the revive hint is never added in this
            // case.
            if (ctrl)
                ctrl->ShowError("internal error: dynamic_cast< Item_SF* > failed in GenerateText()");
            return;
        }
    } else {
        AddLine(object->GetDisplayName());
    }
    // The hint is checked for every kind of object, items included, whenever the controller
    // exists.
    if (ctrl && ctrl->CanRevive(object))
        AddLine(GetGuiDBText("multiplayer", "revive_info"));
}

void ObjectNameGui::Render()
{
    // The text is remade only when the colour changes, since GenerateText resets the lines.
    const uint32_t colour = IsMouseOver(true, false, true) ? kHoverColour : kTextColour;
    if (colour != m_TextColour) {
        m_TextColour = colour;
        GenerateText();
    }
    Viewer::Render();
}

DXC_GuiField* ObjectNameGui::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    SciFiGameCtrl* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
    WorldElem* object = m_Object.Get();
    // Anything but a press of the controller's move button, with both a controller and an object
    // present, gets the viewer's normal handling.
    if (event != kMousePressed || !ctrl || !object || button != ctrl->GetMoveButton())
        return Viewer::OnMouse(button, event, x, y);
    // The object is marked as pointed at before the world click, so the click acts on it. The
    // label's absolute position is added because x and y are relative to the label.
    ctrl->SetPointedElement(object);
    int32_t absX = 0, absY = 0;
    GetAbsPos(absX, absY);
    ctrl->OnWorldClick(button, x + absX, y + absY);
    return nullptr;  // the press belongs to the world
}
