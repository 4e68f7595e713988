// SceneObjPropGui: the developer's editor of a placed scene object: its rotation as an axis times
// an angle, its three scale factors and its height on scroll bars, written to the object every
// frame, and the values copied as lines of the level description. A client window; the dedicated
// server never shows it.
#pragma once
#include "base/SmartPtr.h"
#include "engine/gui/DXC_GuiScrollBar.h"
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiTexFieldScaleable.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <string>

class SceneObject;

class SceneObjPropGui : public DXC_GuiTexFieldScaleable {
public:
    enum Bar : int32_t { kRotX, kRotY, kRotZ, kScaleX, kScaleY, kScaleZ, kHeight, kBars };
    static constexpr int32_t kHeightMin = -401;
    static constexpr int32_t kHeightMax = 400;

    SceneObjPropGui();
    ~SceneObjPropGui() override;

    // The object to edit, or none: the bars take its rotation, height and scale.
    void SetObject(SceneObject* object);
    SceneObject* GetObject() const { return m_Object.Get(); }
    void SetRotation(float x, float y, float z);
    void SetScale(float x, float y, float z);
    // Read back from the bars.
    D3DXVECTOR3 GetRotation() const;
    D3DXVECTOR3 GetScale() const;
    // The lines the copy button puts on the clipboard.
    std::string GetCopyText() const;
    DXC_GuiScrollBar& GetBar(int32_t which) { return m_Bars[which]; }
    DXC_GuiTexButton& GetCopyButton() { return m_CopyButton; }

    void ReleaseFocus() override;
    // The frame and the bars, the read-out, the values written to the object, the copy.
    void Render() override;
    void ApplyToObject();

    float rotationMin = -3.1415927f;
    float rotationMax = 3.1415927f;
    float scaleMax = 10.0f;

private:
    void DrawReadOut();

    DXC_GuiScrollBar m_Bars[kBars];
    DXC_GuiTexButton m_CopyButton;
    SmartPtr<SceneObject> m_Object;
};
