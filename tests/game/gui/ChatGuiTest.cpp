// ChatGui: the overlay shows the newest six messages, each for 3.5 seconds, the oldest sliding out
// over the top during its last second; activating shows the whole history from the first
// message; Enter sends the typed line (an empty one too), Escape never sends.
#include "game/gui/ChatGui.h"

#include "support/GameWindowCtrl.h"
#include "support/GuiScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kActiveBase = 300;
constexpr int32_t kInactiveBase = 100;

class ChatGuiTest : public ::testing::Test {
protected:
    ChatGuiTest()
    {
        screen.manager.AddWindow(&chat);
        chat.SetBases(kActiveBase, kInactiveBase, 10);
        chat.SetOpenState(true);
    }
    // Messages "m<i>" of "p" that arrived at the given time (the controller's real time is 0).
    void AddMessages(int32_t count, double time)
    {
        for (int32_t i = 0; i < count; ++i)
            game.ctrl.AddChatMessageAt(time, wString(u"p"), wString(("m" + std::to_string(i)).c_str()));
    }
    int32_t WindowY()
    {
        int32_t x, y;
        chat.GetPos(x, y);
        return y;
    }
    void Type(const std::u16string& text, uint32_t end)
    {
        for (char16_t c : text)
            chat.input.OnChar(c, 1, 0);
        chat.input.OnChar(end, 1, 0);
        chat.Render();
    }

    GameWindowCtrl game{""};
    GuiScreen screen;
    ChatGui chat;
};

}  // namespace

TEST_F(ChatGuiTest, OverlayShowsTheNewestSix)
{
    AddMessages(7, 0.0);
    game.ctrl.AddChatMessageAt(0.0, wString(u"Ann joined"), wString());  // a notice: its words alone
    chat.Render();
    ASSERT_EQ(chat.viewer.GetNumLines(), 6);
    EXPECT_EQ(chat.viewer.GetLine(0), wString(u"p: m2"));
    EXPECT_EQ(chat.viewer.GetLine(5), wString(u"Ann joined"));
}

// Each case a game of its own: the controller's clock stands at 0 and the list keeps its order.
TEST(ChatGuiSlideTest, OldestLineSlidesOutDuringItsLastSecond)
{
    const struct {
        double arrival;  // seconds before now
        double f;        // the part of the first line still in view; -1: none is shown
    } cases[] = {{0.0, 1.0}, {2.5, 1.0}, {3.0, 0.5}, {3.25, 0.25}, {3.5, -1.0}};
    for (const auto& test : cases) {
        GameWindowCtrl game("");
        GuiScreen screen;
        ChatGui overlay;
        screen.manager.AddWindow(&overlay);
        overlay.SetBases(kActiveBase, kInactiveBase, 10);
        game.ctrl.AddChatMessageAt(-test.arrival, wString(u"p"), wString(u"HELLO"));
        overlay.Render();
        int32_t x, y, w, viewerHeight;
        overlay.GetPos(x, y);
        if (test.f < 0.0) {  // gone; the empty overlay stands at its base
            EXPECT_EQ(overlay.viewer.GetNumLines(), 0);
            EXPECT_EQ(y, -kInactiveBase);
            continue;
        }
        ASSERT_EQ(overlay.GetFirstShown(), 0) << test.arrival;
        const DXC_GuiTextEntry* first = overlay.viewer.GetEntry(0);
        ASSERT_NE(first, nullptr);
        const int32_t h = int32_t(first->height) - 1;
        overlay.viewer.GetSize(w, viewerHeight);
        EXPECT_GT(h, 0);
        EXPECT_EQ(y, int32_t(double(viewerHeight - h) + test.f * double(h)) - kInactiveBase) << test.arrival;
    }
}

TEST_F(ChatGuiTest, ActivatingShowsTheWholeHistory)
{
    AddMessages(10, -60.0);
    chat.Render();
    EXPECT_EQ(chat.viewer.GetNumLines(), 0);  // all too old for the overlay
    EXPECT_TRUE(chat.ToggleActive());
    chat.Render();
    ASSERT_EQ(chat.viewer.GetNumLines(), 10);
    EXPECT_EQ(chat.viewer.GetLine(0), wString(u"p: m0"));
    EXPECT_EQ(WindowY(), -kActiveBase);
    EXPECT_TRUE(chat.input.IsOpen());
    AddMessages(1, 0.0);
    chat.Render();
    EXPECT_EQ(chat.viewer.GetNumLines(), 11);  // the history grows while active
    EXPECT_FALSE(chat.ToggleActive());
    chat.Render();
    EXPECT_FALSE(chat.input.IsOpen());
    EXPECT_EQ(chat.viewer.GetNumLines(), 1);  // back to the overlay's newest
}

TEST_F(ChatGuiTest, EnterSendsEscapeNever)
{
    chat.SetActive(true);
    chat.Render();
    Type(u"HI THERE", DXC_GuiInputText::kEnter);  // what the built-in font shows
    Type(u"", DXC_GuiInputText::kEnter);  // an empty line is sent as it is
    Type(u"NEVER", DXC_GuiInputText::kEscape);
    EXPECT_EQ(game.ctrl.chatLines, (std::vector<std::u16string>{u"HI THERE", u""}));
    EXPECT_TRUE(chat.input.GetText().IsEmpty());
    EXPECT_EQ(chat.input.GetResult(), 0);
}
