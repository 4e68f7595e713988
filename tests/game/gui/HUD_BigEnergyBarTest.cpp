// HUD_BigEnergyBar and HUD_SmallEnergyBar: the lit cell and its fraction at the edges, the levels
// and help texts that SetValue makes (a maximum of 0 or below gives 0, never a NaN), the cells
// drawn with the partial cell's alpha only while a main character exists, and the small bar's
// stage-1 U scale with clamp addressing for its draw and wrap afterwards.
#include "game/gui/HUD_BigEnergyBar.h"

#include "engine/gfx/DXC_VertexList.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"

#include "support/GuiScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The colour the texture's last quad was drawn in; 0 when it never drew.
uint32_t LastQuadColour(const DXC_Texture& texture)
{
    IDirect3DVertexBuffer9* buffer = texture.GetQuadBuffer();
    if (!buffer)
        return 0;
    DXC_TLVertex quad[4];
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(quad, data, sizeof(quad));
    buffer->Unlock();
    return quad[0].diffuse;
}

wString HelpWithUnits(const wString& helpTemplate, float value, float maximum)
{
    wString text;
    text.Format(u"%s:%.1f/%.1f", helpTemplate.c_str(), double(value), double(maximum));
    return text;
}

}  // namespace

TEST(HUD_BigEnergyBarTest, CellAndFractionOfTheClampedLevel)
{
    const struct {
        float level;
        int32_t cell;
        float fraction;
    } cases[] = {
        {0.15f, 1, 0.5f}, {0.1f, 0, 1.0f}, {0.0f, 0, 0.0f}, {1.0f, 9, 1.0f}, {1.5f, 9, 1.0f}, {-0.2f, 0, 0.0f},
    };
    for (const auto& c : cases) {
        HUD_BigEnergyBar bar;
        bar.m_Level = c.level;
        float fraction = -1.0f;
        EXPECT_EQ(bar.GetCell(fraction), c.cell) << c.level;
        EXPECT_NEAR(fraction, c.fraction, 1e-4f) << c.level;
    }
}

// Both bars make the same level and help text; the template is filled only with a help value
// above 0 and conversions that take the two integers.
TEST(HUD_BigEnergyBarTest, SetValueMakesLevelAndHelpText)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char16_t* helpTemplate;
        int32_t helpValue;
        HUD_HelpFormatter formatter;
        float value, maximum;
        float level;
        const char16_t* help;
        bool onTop;
    } cases[] = {
        {u"%i of %i", 1, nullptr, 30.7f, 120.0f, 30.7f / 120.0f, u"30 of 120", true},
        {u"%i of %i", 0, nullptr, 30.0f, 120.0f, 0.25f, u"%i of %i", true},
        {u"%s left", 1, nullptr, 30.0f, 120.0f, 0.25f, u"%s left", true},  // not a format for numbers
        {u"", 1, nullptr, 5.0f, 0.0f, 0.0f, u"", true},
        {u"", 0, nullptr, 5.0f, -3.0f, 0.0f, u"", false},
        {u"x", 0, nullptr, nan, 10.0f, 0.0f, u"x", true},
        {u"%i/%i", 1, nullptr, nan, 1e12f, 0.0f, u"0/2147483647", true},
        {u"shield", 0, &HelpWithUnits, 2.0f, 8.0f, 0.25f, u"shield:2.0/8.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        HUD_BigEnergyBar big;
        HUD_SmallEnergyBar small;
        big.SetHelpText(wString(c.helpTemplate), c.helpValue, c.formatter);
        small.SetHelpText(wString(c.helpTemplate), c.helpValue, c.formatter);
        big.SetValue(c.value, c.maximum);
        small.SetValue(c.value, c.maximum);
        EXPECT_NEAR(big.m_Level, c.level, 1e-6f);
        EXPECT_NEAR(small.m_Level, c.level, 1e-6f);
        EXPECT_EQ(big.GetHelpText(), wString(c.help));
        EXPECT_EQ(small.GetHelpText(), wString(c.help));
        EXPECT_EQ(big.IsAlwaysOnTop(), c.onTop);
        EXPECT_EQ(small.IsAlwaysOnTop(), c.onTop);
    }
}

class HUD_EnergyBarDrawTest : public ::testing::Test {
protected:
    void Attach(DXC_GuiField& field)
    {
        field.SetRect(10, 20, 110, 40);
        screen.manager.AddWindow(&field);
    }

    GuiScreen screen;
    SciFiGameCtrl ctrl;
    CreatureObj_SF hero;
};

TEST_F(HUD_EnergyBarDrawTest, CellsLightUpToThePartialOne)
{
    HUD_BigEnergyBar bar;
    Attach(bar);
    for (int32_t cell = 0; cell < HUD_BigEnergyBar::kCells; ++cell)
        screen.device.Gfx().CreateSolidTexture(bar.GetCellPicture(cell), 4, 0xFFFFFFFFu);
    bar.m_Level = 0.15f;
    screen.device.Journal().Clear();
    bar.Render();
    EXPECT_EQ(QuadsDrawn(screen.device.Journal()), 0);  // no main character: nothing

    ctrl.SetMainCharacter(&hero);
    bar.Render();
    EXPECT_EQ(QuadsDrawn(screen.device.Journal()), 2);
    EXPECT_EQ(LastQuadColour(bar.GetCellPicture(0)), 0xFFFFFFFFu);
    EXPECT_EQ(LastQuadColour(bar.GetCellPicture(1)), 0x80FFFFFFu);  // 0.5 x 255 rounds up to 128
    EXPECT_EQ(LastQuadRect(bar.GetCellPicture(1)), (std::array<int32_t, 4>{10, 20, 110, 40}));
    EXPECT_EQ(LastQuadColour(bar.GetCellPicture(2)), 0u);

    bar.m_Level = 1.0f;
    screen.device.Journal().Clear();
    bar.Render();
    EXPECT_EQ(QuadsDrawn(screen.device.Journal()), HUD_BigEnergyBar::kCells);
    EXPECT_EQ(LastQuadColour(bar.GetCellPicture(9)), 0xFFFFFFFFu);
}

TEST_F(HUD_EnergyBarDrawTest, SmallBarCutsStageOneAndRestoresWrapAddressing)
{
    HUD_SmallEnergyBar bar;
    Attach(bar);
    DXC_Texture picture;
    screen.device.Gfx().CreateSolidTexture(picture, 4, 0xFFFFFFFFu);
    bar.SetTexture(&picture, false);
    bar.SetValue(30.0f, 40.0f);
    screen.device.Journal().Clear();
    bar.Render();
    EXPECT_EQ(QuadsDrawn(screen.device.Journal()), 1);
    const DXC_MapInfo& stage = bar.GetPicture().GetMapInfo(1);
    EXPECT_TRUE(stage.transformActive);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            EXPECT_FLOAT_EQ(stage.textureMatrix.m[row][column],
                            row == 0 && column == 0 ? 0.75f : row == column ? 1.0f : 0.0f);
    EXPECT_EQ(bar.GetPicture().GetCurrentStage(), 0);
    // Stage 1's U and V: clamp around the draw, wrap again after it.
    std::vector<uint32_t> stageOne;
    for (const D3D9Call& call : screen.device.Journal().CallsOf(D3D9Op::SetSamplerState))
        if (call.Arg(0) == 1 && (call.Arg(1) == D3DSAMP_ADDRESSU || call.Arg(1) == D3DSAMP_ADDRESSV))
            stageOne.push_back(call.Arg(2));
    const std::vector<uint32_t> expected = {D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP};
    EXPECT_EQ(stageOne, expected);
}
