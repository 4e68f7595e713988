// LightPropGui and SceneObjPropGui: the editors' set-ups and read-backs, the values applied to a
// light and a scene object of the sample level, and the texts they copy.
#include "game/ctrl/LightPropGui.h"

#include "base/GameOptions.h"
#include "game/ctrl/SceneObjPropGui.h"
#include "game/objects/ItemObj.h"
#include "level/VSD_LightSource.h"
#include "platform/Clipboard.h"

#include "WorldObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The sample level with the editors of its controller, a lamp and a crate placed in it, and
// "LightScale" put back at the end.
class PropEditors : public ::testing::Test {
protected:
    PropEditors()
    {
        lamp = dynamic_cast<VSD_LightIntern*>(game.Make("Lamp"));
        crate = dynamic_cast<ItemObj*>(game.Make("Crate"));
    }
    ~PropEditors() override { g_Options.lightScale = savedScale; }

    SampleGame game;
    LightPropGui& light = game.ctrl->GetLightPropWindow();
    SceneObjPropGui& object = game.ctrl->GetSceneObjPropWindow();
    VSD_LightIntern* lamp = nullptr;
    ItemObj* crate = nullptr;
    float savedScale = g_Options.lightScale;
};

}  // namespace

// The intensity bar is log10(v / 1000) / 3 within 0..1: 1000 is 0, a million 1; an intensity of
// 0 or below puts it at 0 rather than taking a logarithm of it.
TEST(LightPropGuiTest, IntensitySetUpAndReadOut)
{
    const struct {
        float value;
        float position;
        float readOut;
    } cases[] = {
        {1000.0f, 0.0f, 1000.0f},       {1000000.0f, 1.0f, 1000000.0f}, {100000.0f, 2.0f / 3.0f, 100000.0f},
        {10.0f, 0.0f, 1000.0f},         {0.0f, 0.0f, 1000.0f},          {-1.0f, 0.0f, 1000.0f},
        {5.0e9f, 1.0f, 1000000.0f},
    };
    for (const auto& c : cases) {
        LightPropGui window;
        window.SetIntensity(c.value);
        EXPECT_NEAR(window.GetBar(LightPropGui::kIntensity).GetPosition(), c.position, 1e-6f) << c.value;
        EXPECT_NEAR(window.GetReadOutIntensity(), c.readOut, c.readOut * 1e-5f) << c.value;
    }
    LightPropGui window;
    int32_t w, h;
    window.GetSize(w, h);
    EXPECT_EQ(w, 450);
    EXPECT_EQ(h, 147 + 35 + 10);
    int32_t low, high;
    window.GetBar(LightPropGui::kHeight).GetRange(low, high);
    EXPECT_EQ(low, -1001);
    EXPECT_EQ(high, 1000);
    int32_t x, y;
    window.GetCopyButton().GetPos(x, y);
    EXPECT_EQ(x, 125);
    EXPECT_EQ(y, 147);
}

// The bars take the lamp's values; a frame without a moved bar leaves the lamp alone; moving one
// bar applies colour, height and intensity at once and the world works the light out again.
TEST_F(PropEditors, LightEditorAppliesOnlyWhatMoved)
{
    ASSERT_EQ(game.level, "no error");
    ASSERT_NE(lamp, nullptr);
    lamp->m_Colour[1] = 51;
    lamp->m_Intensity = 10000.0f;
    light.SetLight(lamp);
    EXPECT_FLOAT_EQ(light.GetBar(LightPropGui::kRed).GetPosition(), 1.0f);
    EXPECT_NEAR(light.GetBar(LightPropGui::kGreen).GetPosition(), 0.2f, 1e-6f);
    EXPECT_EQ(light.GetBar(LightPropGui::kHeight).GetValue(), 150);
    EXPECT_NEAR(light.GetBar(LightPropGui::kIntensity).GetPosition(), 1.0f / 3.0f, 1e-6f);

    light.Render();  // the set-up counts colour and height as applied, not the intensity
    lamp->m_Colour[0] = 7;
    light.Render();
    EXPECT_EQ(lamp->m_Colour[0], 7);  // untouched

    light.GetBar(LightPropGui::kBlue).SetPosition(0.5f);
    light.GetBar(LightPropGui::kHeight).SetValue(300);
    light.Render();
    EXPECT_EQ(lamp->m_Colour[0], 255);
    EXPECT_EQ(lamp->m_Colour[1], 51);
    EXPECT_EQ(lamp->m_Colour[2], 128);
    EXPECT_FLOAT_EQ(lamp->GetOwnHeight(), 300.0f);
    EXPECT_NEAR(lamp->m_Intensity, 10000.0f, 0.5f);
    EXPECT_FLOAT_EQ(lamp->m_IntensityCopy, lamp->m_Intensity);  // set up again by the world
    EXPECT_GT(lamp->m_Range, 0.0f);

    light.ReleaseFocus();
    EXPECT_EQ(light.GetLight(), nullptr);
}

// "int=", "col=" and "height=" joined by CR LF, none after the last; the height over
// "LightScale", which the light itself does not see; a "LightScale" of 0 counts as 1.
TEST_F(PropEditors, LightEditorCopiesTheLevelLines)
{
    ASSERT_NE(lamp, nullptr);
    light.SetLight(lamp);
    light.SetColour(1.0f, 0.25f, 0.5f);
    light.GetBar(LightPropGui::kHeight).SetValue(300);
    light.SetIntensity(2000.0f);
    const struct {
        float scale;
        const char* text;
    } cases[] = {
        {2.0f, "int=2000\r\ncol=1.00,0.25,0.50\r\nheight=150"},
        {1.0f, "int=2000\r\ncol=1.00,0.25,0.50\r\nheight=300"},
        {0.0f, "int=2000\r\ncol=1.00,0.25,0.50\r\nheight=300"},
    };
    for (const auto& c : cases) {
        g_Options.lightScale = c.scale;
        Platform::SetClipboardText(u"");
        light.GetCopyButton().Select(true);
        light.Render();
        EXPECT_EQ(Platform::GetClipboardTextNarrow(), c.text) << c.scale;
        EXPECT_EQ(light.GetShownHeight(300.0f), c.scale == 2.0f ? 150 : 300);
        EXPECT_FLOAT_EQ(lamp->GetOwnHeight(), 300.0f);
    }
    light.SetLight(nullptr);  // nothing edited: a click copies nothing
    Platform::SetClipboardText(u"kept");
    light.GetCopyButton().Select(true);
    light.Render();
    EXPECT_EQ(Platform::GetClipboardTextNarrow(), "kept");
}

// The bars take the crate's rotation, height and scale; they are written back every frame; bars
// at the middle give no rotation, which keeps the axis, and a scale bar at its end gives 10.
TEST_F(PropEditors, SceneObjectEditorWritesAndCopies)
{
    ASSERT_NE(crate, nullptr);
    crate->m_TiltAxis = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    crate->m_TiltAngle = 1.0f;
    crate->SetHeight(12.0f);
    object.SetObject(crate);
    EXPECT_NEAR(object.GetRotation().z, 1.0f, 1e-5f);
    EXPECT_NEAR(object.GetRotation().x, 0.0f, 1e-5f);
    EXPECT_EQ(object.GetBar(SceneObjPropGui::kHeight).GetValue(), 12);
    EXPECT_NEAR(object.GetScale().x, crate->m_Scale[0], 1e-5f);

    object.GetBar(SceneObjPropGui::kScaleY).SetPosition(1.0f);
    object.GetBar(SceneObjPropGui::kHeight).SetValue(40);
    Platform::SetClipboardText(u"");
    object.GetCopyButton().Select(true);
    object.Render();
    EXPECT_FLOAT_EQ(crate->m_Scale[1], 10.0f);
    EXPECT_FLOAT_EQ(crate->GetOwnHeight(), 40.0f);
    EXPECT_NEAR(crate->m_TiltAngle, 1.0f, 1e-5f);
    EXPECT_EQ(Platform::GetClipboardTextNarrow(),
              "rotAxis=0.00,0.00,1.00\r\nrotAngle=57.30\r\nscale3d=" +
                  std::string(String().Format("%.2f", crate->m_Scale[0])) + ",10.00," +
                  std::string(String().Format("%.2f", crate->m_Scale[2])) + "\r\nheight=40");

    object.SetRotation(0.0f, 0.0f, 0.0f);  // every rotation bar at 0.5
    EXPECT_FLOAT_EQ(object.GetBar(SceneObjPropGui::kRotX).GetPosition(), 0.5f);
    object.Render();
    EXPECT_EQ(crate->m_TiltAngle, 0.0f);
    EXPECT_FLOAT_EQ(crate->m_TiltAxis.z, 1.0f);  // kept
    EXPECT_EQ(object.GetCopyText().substr(0, 24), "rotAxis=0.00,0.00,0.00\r\n");
    EXPECT_EQ(object.GetCopyText().find("rotAngle=0.00\r\n"), 24u);

    object.ReleaseFocus();
    EXPECT_EQ(object.GetObject(), nullptr);
}
