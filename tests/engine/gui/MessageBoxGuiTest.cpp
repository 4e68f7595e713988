// MessageBoxGui and SubTitleGui: the faded drawing of the message box; the subtitle that keeps
// the letters being revealed in view and hides itself once they all are.
#include "engine/gui/MessageBoxGui.h"

#include "engine/gui/CopyTextToClipboard.h"
#include "platform/Clipboard.h"
#include "support/GuiScreen.h"
#include "support/TenPixelFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The alpha of the first texture factor set: the box's own blending, before anything it draws
// chooses its own.
uint32_t FirstFactorAlpha(const D3D9Journal& journal)
{
    for (const D3D9Call& call : journal.GetCalls())
        if (call.op == D3D9Op::SetRenderState && call.Arg(0) == uint32_t(D3DRS_TEXTUREFACTOR))
            return call.Arg(1) >> 24;
    return 0;
}

}  // namespace

// Below an opacity of 1 the box is drawn faded with the rounded alpha, from 1 on normally; the
// GUI's own blending follows it either way.
TEST(MessageBoxGuiTest, OpacityChoosesTheBlending)
{
    const struct {
        float opacity;
        int32_t mode;
        int32_t alpha;
    } cases[] = {
        {0.5f, 7, 128}, {0.0f, 7, 0}, {0.999f, 7, 255}, {-1.0f, 7, 0}, {1.0f, 9, 0}, {2.5f, 9, 0},
    };
    for (const auto& c : cases) {
        MessageBoxGui box;
        box.SetOpacity(c.opacity);
        int32_t mode = 0, alpha = -1;
        box.GetDrawBlend(mode, alpha);
        EXPECT_EQ(mode, c.mode) << c.opacity;
        EXPECT_EQ(alpha, c.alpha) << c.opacity;
    }

    GuiScreen screen;
    DXC_Font font;
    MakeTenPixelFont(screen.device.Gfx(), font);
    screen.manager.SetDefaultFont(&font, 0xFFFFFFFFu);
    MessageBoxGui box;
    EXPECT_STREQ(box.GetName(), "MessageBoxGui");
    EXPECT_TRUE(box.IsPermanent());
    EXPECT_TRUE(box.IsAlwaysOnTop());
    box.SetManager(&screen.manager);
    box.SetRect(100, 100, 400, 200);
    box.AddLine("faded");
    box.SetOpacity(0.5f);
    screen.device.Journal().Clear();
    box.Render();
    EXPECT_EQ(FirstFactorAlpha(screen.device.Journal()), 128u);
    EXPECT_GT(GlyphsDrawn(screen.device.Journal()), 0);
    EXPECT_EQ(screen.device.Gfx().GetBlendMode(), 9);
}

namespace {

// A subtitle window of 300 x 100 at (100, 300) with the ten-pixel font: its text area is 268 x 68.
class SubTitleWindow : public ::testing::Test {
protected:
    SubTitleWindow()
    {
        MakeTenPixelFont(screen.device.Gfx(), font);
        screen.manager.SetDefaultFont(&font, 0xFFFFFFFFu);
        subtitle.SetRect(100, 300, 400, 400);
        screen.manager.AddWindow(&subtitle);
    }

    GuiScreen screen;
    DXC_Font font;
    SubTitleGui subtitle;
};

}  // namespace

// With no hold time the window is gone in the frame that reveals the last letter, not before.
TEST_F(SubTitleWindow, HidesInTheFrameItsLineIsRevealed)
{
    screen.manager.SetFixedTime(5.0);
    subtitle.ShowLine(wString(u"Hello there"), 2.0f);  // 11 letters in 2 seconds
    screen.Frame(6.9, 0, 0);
    EXPECT_TRUE(subtitle.IsOpen());
    screen.Frame(7.0, 0, 0);
    EXPECT_FALSE(subtitle.IsOpen());

    subtitle.ShowLine(wString(u"Hello there"), 2.0f);
    subtitle.SetStartTime(10.0);
    subtitle.SetHoldTime(1.5f);  // the line stays that much longer
    screen.Frame(12.0, 0, 0);
    EXPECT_TRUE(subtitle.IsOpen());
    screen.Frame(13.5, 0, 0);
    EXPECT_FALSE(subtitle.IsOpen());
}

// A subtitle longer than the window scrolls with its reveal: the line being revealed stays
// inside the visible text area, frame after frame.
TEST_F(SubTitleWindow, LongSubtitleKeepsTheRevealInView)
{
    std::u16string text;
    for (int32_t i = 0; i < 200; ++i)
        text += u"abcd ";  // 1000 letters, about 40 lines
    screen.manager.SetFixedTime(1.0);
    subtitle.ShowLine(wString(text.c_str()), 10.0f);  // 100 letters a second
    float lastScroll = 0.0f;
    for (double t : {2.0, 4.0, 6.0, 8.0}) {
        screen.Frame(t, 0, 0);
        screen.Frame(t + 0.001, 0, 0);  // the scroll of the last frame is drawn
        ASSERT_TRUE(subtitle.IsOpen()) << t;
        const float scroll = subtitle.GetScrollBar().GetValue();
        const float wanted = subtitle.GetRevealScroll();
        EXPECT_FLOAT_EQ(scroll, wanted) << t;
        EXPECT_GE(scroll, lastScroll) << t;
        lastScroll = scroll;
    }
    EXPECT_GT(lastScroll, 0.0f);
    // At 8 seconds 700 letters are out: the line holding letter 700 lies in the area.
    const PrintfTextBlock& block = subtitle.GetTextBlock();
    size_t counted = 0;
    const PrintfLine* revealing = nullptr;
    for (const PrintfLine& line : block.lines) {
        for (const PrintfEntity& entity : line.entities)
            counted += entity.text.size();
        if (counted > 700) {
            revealing = &line;
            break;
        }
    }
    ASSERT_NE(revealing, nullptr);
    EXPECT_GE(revealing->y + subtitle.GetTextOffsetY(), lastScroll - 0.5f);
    EXPECT_LE(revealing->Bottom() + subtitle.GetTextOffsetY(), lastScroll + 68.0f + 0.5f);
}

// The clipboard holds the text up to its terminator, bytes as they are.
TEST(CopyTextToClipboardTest, ReplacesTheClipboard)
{
    Platform::SetClipboardText(u"old");
    CopyTextToClipboard("line 1\r\nline 2");
    EXPECT_EQ(Platform::GetClipboardTextNarrow(), "line 1\r\nline 2");
    CopyTextToClipboard(nullptr);
    EXPECT_TRUE(Platform::HasClipboardText());
    EXPECT_EQ(Platform::GetClipboardTextNarrow(), "");
}
