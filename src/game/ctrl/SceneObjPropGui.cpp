// SceneObjPropGui: layout, set-ups, read-out, writing the bars to the object and the copied text.
#include "game/ctrl/SceneObjPropGui.h"

#include "base/String.h"
#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/CopyTextToClipboard.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/PropertyEditorLayout.h"
#include "game/objects/SceneObject.h"

#include <cmath>

namespace {

// Seven rows at y 10 to 160 end at 180, and the button's top is at 197, so the window is 197 + 35
// + 10 = 242 high.
constexpr int32_t kObjButtonY = 197;
// This converts radians to degrees for the copied angle; it is 180 / pi.
constexpr float kDegreesPerRadianObj = 57.29578f;

}  // namespace

SceneObjPropGui::SceneObjPropGui()
{
    SetName("SceneObjPropGui");
    PropertyEditorLayout::Build(*this, m_Bars, kBars, m_CopyButton, kObjButtonY);
    m_Bars[kHeight].SetRange(kHeightMin, kHeightMax);
}

SceneObjPropGui::~SceneObjPropGui()
{
    PropertyEditorLayout::Remove(*this, m_Bars, kBars, m_CopyButton);
}

void SceneObjPropGui::SetRotation(float x, float y, float z)
{
    const float values[3] = {x, y, z};
    const float span = rotationMax - rotationMin;
    for (int32_t i = 0; i < 3; ++i)
        m_Bars[kRotX + i].SetPosition(span != 0.0f ? (values[i] - rotationMin) / span : 0.0f);
}

void SceneObjPropGui::SetScale(float x, float y, float z)
{
    const float values[3] = {x, y, z};
    for (int32_t i = 0; i < 3; ++i)
        m_Bars[kScaleX + i].SetPosition(scaleMax != 0.0f ? values[i] / scaleMax : 0.0f);
}

D3DXVECTOR3 SceneObjPropGui::GetRotation() const
{
    const float span = rotationMax - rotationMin;
    // This is the inverse of SetRotation: position 0.75 gives -pi + 0.75 x 2pi, about 1.57.
    return D3DXVECTOR3(rotationMin + m_Bars[kRotX].GetPosition() * span,
                       rotationMin + m_Bars[kRotY].GetPosition() * span,
                       rotationMin + m_Bars[kRotZ].GetPosition() * span);
}

D3DXVECTOR3 SceneObjPropGui::GetScale() const
{
    return D3DXVECTOR3(m_Bars[kScaleX].GetPosition() * scaleMax, m_Bars[kScaleY].GetPosition() * scaleMax,
                       m_Bars[kScaleZ].GetPosition() * scaleMax);
}

void SceneObjPropGui::SetObject(SceneObject* object)
{
    m_Object = object;
    if (!object)
        return;
    const D3DXVECTOR3& axis = object->m_TiltAxis;
    const float angle = object->m_TiltAngle;
    // The stored axis times the angle turns into one vector; axis (0, 1, 0) at angle 1.2 sets the
    // rotation bars for (0, 1.2, 0).
    SetRotation(axis.x * angle, axis.y * angle, axis.z * angle);
    m_Bars[kHeight].SetValue(int32_t(std::lround(object->GetOwnHeight())));
    SetScale(object->m_Scale[0], object->m_Scale[1], object->m_Scale[2]);
}

void SceneObjPropGui::ReleaseFocus()
{
    DXC_GuiTexFieldScaleable::ReleaseFocus();
    m_Object = nullptr;
}

void SceneObjPropGui::ApplyToObject()
{
    SceneObject* object = m_Object.Get();
    if (!object)
        return;
    const D3DXVECTOR3 r = GetRotation();
    // The vector's length becomes the angle and its direction the axis: (0, 1.2, 0) gives angle
    // 1.2 about (0, 1, 0); a zero vector sets the angle to 0.
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    object->m_TiltAngle = length;
    if (length > 0.0f)
        object->m_TiltAxis = D3DXVECTOR3(r.x / length, r.y / length, r.z / length);  // else the axis stays
    const D3DXVECTOR3 scale = GetScale();
    // Unlike the light editor, there is no change check, so the object is rewritten on every
    // Render while one is set.
    object->SetScale(object->m_Mirror[0] * scale.x, object->m_Mirror[1] * scale.y, object->m_Mirror[2] * scale.z,
                     false, true);
    object->SetHeight(float(m_Bars[kHeight].GetValue()));
}

std::string SceneObjPropGui::GetCopyText() const
{
    const D3DXVECTOR3 r = GetRotation();
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // A zero rotation is copied as axis 0,0,0.
    const D3DXVECTOR3 axis = length > 0.0f ? D3DXVECTOR3(r.x / length, r.y / length, r.z / length)
                                           : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 scale = GetScale();
    String text;
    // The angle is copied in degrees, so 1.2 becomes 68.75, while the height is the bar's raw
    // value and is not divided by any scale.
    text.Format("rotAxis=%.2f,%.2f,%.2f\r\nrotAngle=%.2f\r\nscale3d=%.2f,%.2f,%.2f\r\nheight=%i", axis.x, axis.y,
                axis.z, length * kDegreesPerRadianObj, scale.x, scale.y, scale.z, m_Bars[kHeight].GetValue());
    return text.c_str();
}

void SceneObjPropGui::DrawReadOut()
{
    if (!gfx || !gfx->HasDevice())
        return;  // no read-out to work out
    // The read-out shows rotations in radians, unlike the copied angle.
    const D3DXVECTOR3 r = GetRotation();
    const D3DXVECTOR3 s = GetScale();
    String lines[kBars];
    lines[kRotX].Format("RX: %.2f", r.x);
    lines[kRotY].Format("RY: %.2f", r.y);
    lines[kRotZ].Format("RZ: %.2f", r.z);
    lines[kScaleX].Format("SX: %.2f", s.x);
    lines[kScaleY].Format("SY: %.2f", s.y);
    lines[kScaleZ].Format("SZ: %.2f", s.z);
    lines[kHeight].Format("H: %i", m_Bars[kHeight].GetValue());
    int32_t x, y;
    GetAbsPos(x, y);
    PropertyEditorLayout::DrawReadOut(gfx, manager, x, y, lines, kBars);
}

void SceneObjPropGui::Render()
{
    DXC_GuiTexFieldScaleable::Render();
    DrawReadOut();
    // Copying is not tied to an object, because the text comes from the bars alone.
    ApplyToObject();
    if (m_CopyButton.GetClicks(true) > 0)
        CopyTextToClipboard(GetCopyText().c_str());
}
