// ErrorMsgGui: its buttons' texts, Enter that closes it and drops the shown error so that the
// next one shows, the copy of the first entry, and the pending errors of a controller without a
// GUI manager.
#include "game/ctrl/ErrorMsgGui.h"

#include "base/LocalText.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/GameCtrl.h"
#include "platform/Clipboard.h"

#include "support/GuiScreen.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Line(const wString& text) { return text.ToNarrow().c_str(); }

}  // namespace

TEST(ErrorMsgGuiTest, ButtonsTakeTheirTextsAndPlaces)
{
    TempDir dir;
    const std::string path = dir / "localisation.db";
    ASSERT_TRUE(WriteSqliteFile(path, "CREATE TABLE Gui (id TEXT, name TEXT, content TEXT);"
                                      "INSERT INTO Gui VALUES ('errormsg', 'close', 'Close'),"
                                      " ('errormsg', 'copyclipbrd', 'Copy to clipboard');"));
    ASSERT_TRUE(LocalText::Get().Open(path.c_str()));
    ErrorMsgGui window;
    LocalText::Get().Close();
    EXPECT_STREQ(window.GetName(), "ErrorMsgGui");
    EXPECT_EQ(Line(window.GetCloseButton().GetLabel()), "Close");
    EXPECT_EQ(Line(window.GetCopyButton().GetLabel()), "Copy to clipboard");
    int32_t w, h;
    window.GetSize(w, h);
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 400);
    window.GetCloseButton().GetSize(w, h);
    EXPECT_EQ(w, 130);
    EXPECT_EQ(h, 30);
    window.GetCopyButton().GetSize(w, h);
    EXPECT_EQ(w, 170);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(window.GetCopyButton().GetParent(), &window);
}

// Enter closes the window and drops the error it showed; the next update shows the next one, and
// closing the last leaves the list empty and the window shut.
TEST(ErrorMsgGuiTest, EnterClosesAndTheNextErrorShows)
{
    GuiScreen screen;
    GameCtrl ctrl;
    ctrl.ShowError("first");
    ctrl.ShowError("second");
    ErrorMsgGui& window = ctrl.GetErrorWindow();
    ctrl.UpdateGui();
    ASSERT_TRUE(window.IsOpen());
    ASSERT_EQ(window.GetNumLines(), 1);
    EXPECT_EQ(Line(window.GetLine(0)), "first");

    window.OnChar('a', 1, 0);
    EXPECT_TRUE(window.IsOpen());
    window.OnChar(13, 1, 0);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(ctrl.GetErrorList().GetSize(), 1);
    ctrl.UpdateGui();
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(Line(window.GetLine(0)), "second");

    window.OnChar(13, 1, 0);
    EXPECT_EQ(ctrl.GetErrorList().GetSize(), 0);
    ctrl.UpdateGui();
    EXPECT_FALSE(window.IsOpen());
}

// A click of the copy button puts the first entry on the clipboard, characters above 255 as
// blanks; with no entry the clipboard keeps what it had.
TEST(ErrorMsgGuiTest, CopyButtonCopiesTheFirstEntry)
{
    const struct {
        const char16_t* entries[2];
        const char* clipboard;
    } cases[] = {
        {{nullptr, nullptr}, "kept"},
        {{u"plain text", u"second"}, "plain text"},
        {{u"caf\u00E9 \u0416\u4E2Dx", nullptr}, "caf\xE9   x"},
    };
    for (const auto& c : cases) {
        ErrorMsgGui window;
        for (const char16_t* entry : c.entries)
            if (entry)
                window.AddLine(wString(entry));
        Platform::SetClipboardText(u"kept");
        window.Render();  // no click: nothing copied
        EXPECT_EQ(Platform::GetClipboardTextNarrow(), "kept");
        window.GetCopyButton().Select(true);
        window.Render();
        EXPECT_EQ(Platform::GetClipboardTextNarrow(), c.clipboard);
    }
}

// Without a GUI manager nothing closes the window: 16 errors wait and the window keeps no line;
// with a manager every error waits to be shown.
TEST(ErrorMsgGuiTest, PendingErrorsWithoutAManagerAreCapped)
{
    {
        GameCtrl ctrl;
        ASSERT_EQ(g_GuiManager, nullptr);
        for (int32_t i = 0; i < 100; ++i)
            ctrl.ShowError("script error");
        EXPECT_EQ(ctrl.GetErrorList().GetSize(), GameCtrl::kMaxPendingErrorsWithoutGui);
        EXPECT_EQ(ctrl.GetErrorWindow().GetNumLines(), 0);
    }
    GuiScreen screen;
    GameCtrl ctrl;
    for (int32_t i = 0; i < 20; ++i)
        ctrl.ShowError("script error");
    EXPECT_EQ(ctrl.GetErrorList().GetSize(), 20);
    EXPECT_EQ(ctrl.GetErrorWindow().GetNumLines(), 20);
}
