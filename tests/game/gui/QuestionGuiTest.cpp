// QuestionGui: the question's texts from the database, its answer buttons and size, and the
// answer read once: a button, the close button and a closed window.
#include "game/gui/QuestionGui.h"

#include "base/LocalText.h"

#include "support/SqliteFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QuestionGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSqliteFile(dir / "localisation.db",
                                    "CREATE TABLE Gui (id TEXT, name TEXT, content TEXT);"
                                    "INSERT INTO Gui VALUES ('question', 'delete', 'Delete the character?'),"
                                    " ('question', 'answerYes', 'Yes'), ('question', 'answerNo', 'No');"));
        ASSERT_TRUE(LocalText::Get().Open((dir / "localisation.db").c_str()));
        question.SetTextMeasure([this](const wString&, int32_t width) {
            measuredWidth = width;
            return 60;
        });
    }
    void TearDown() override { LocalText::Get().Close(); }

    TempDir dir;
    QuestionGui question;
    int32_t measuredWidth = 0;
};

}  // namespace

TEST_F(QuestionGuiTest, AskShowsTheAnswersUnderTheText)
{
    int32_t width = 0, height = 0;
    question.GetSize(width, height);
    question.Ask(QuestionGui::kYesNo, "delete");
    EXPECT_TRUE(question.IsOpen());
    EXPECT_EQ(question.PeekResult(), QuestionGui::kPending);
    EXPECT_EQ(measuredWidth, width);  // the text takes the window's width
    EXPECT_EQ(String(question.GetQuestionText().GetText()), "Delete the character?");
    EXPECT_EQ(String(question.GetAnswerButton(0).GetLabel()), "Yes");
    EXPECT_EQ(String(question.GetAnswerButton(1).GetLabel()), "No");
    int32_t textL, textT, textR, textB, yesL, yesT, yesR, yesB, noL, noT, noR, noB;
    question.GetQuestionText().GetRect(textL, textT, textR, textB);
    question.GetAnswerButton(0).GetRect(yesL, yesT, yesR, yesB);
    question.GetAnswerButton(1).GetRect(noL, noT, noR, noB);
    EXPECT_EQ(textB - textT, 60);
    EXPECT_GT(yesT, textB);  // under the text, side by side
    EXPECT_EQ(yesT, noT);
    EXPECT_LE(yesR, noL);
    question.GetSize(width, height);
    EXPECT_LE(width, QuestionGui::kMaxWidth);
    EXPECT_GT(height, yesB);

    // An OK message has one button, labelled from the database (a missing text shows its key).
    question.Ask(QuestionGui::kOk, "delete");
    EXPECT_TRUE(question.GetAnswerButton(0).IsOpen());
    EXPECT_FALSE(question.GetAnswerButton(1).IsOpen());
    EXPECT_EQ(String(question.GetAnswerButton(0).GetLabel()), "DBErr:question,answerOK");
}

TEST_F(QuestionGuiTest, EachAnswerIsReadOnce)
{
    // An answer button, the close button, and closing the window otherwise.
    enum How { kYes, kNo, kCloseButton, kClosed };
    const struct {
        How how;
        int32_t result;
    } cases[] = {{kYes, 0}, {kNo, 1}, {kCloseButton, QuestionGui::kCancelled}, {kClosed, QuestionGui::kCancelled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.how));
        question.Ask(QuestionGui::kYesNo, "delete");
        EXPECT_EQ(question.GetResult(), QuestionGui::kPending);  // pending is no answer: it stays
        if (c.how == kYes || c.how == kNo)
            question.GetAnswerButton(c.how == kYes ? 0 : 1).Select(true);
        if (c.how == kCloseButton)
            question.GetCloseButton().Select(true);
        if (c.how == kClosed)
            question.SetOpenState(false);
        else
            question.Render();
        EXPECT_FALSE(question.IsOpen());
        EXPECT_EQ(question.GetResult(), c.result);
        EXPECT_EQ(question.GetResult(), QuestionGui::kConsumed);
    }
}
