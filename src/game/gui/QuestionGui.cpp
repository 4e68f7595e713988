// QuestionGui: asking, laying the answers out under the question, and the answer's one reading.
#include "game/gui/QuestionGui.h"

#include "game/ctrl/GuiDBText.h"

#include <algorithm>

namespace {

constexpr int32_t kQuestionWidth = 480;  // the text's width before the buttons widen the window
constexpr int32_t kQuestionMargin = 24;
constexpr int32_t kAnswerWidth = 160;
constexpr int32_t kAnswerHeight = 32;
constexpr int32_t kAnswerGap = 24;
constexpr int32_t kQuestionLineHeight = 24;  // without a measure: one line
constexpr int32_t kQuestionCloseSize = 32;

}  // namespace

QuestionGui::QuestionGui()
{
    SetName("QuestionGui");
    SetModal(true);
    // The starting height is three margins, one line and a button: 72 + 24 + 32 = 128.
    SetSize(kQuestionWidth, kQuestionMargin * 3 + kQuestionLineHeight + kAnswerHeight);
    m_Text.SetTextStyle(1);  // wraps at the window's width
    m_Text.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignTop);
    AddChild(&m_Text);
    for (DXC_GuiFontButton& button : m_Buttons) {
        button.SetLabelCentred(true);
        button.SetOpenState(false);
        AddChild(&button);
    }
    // The close button is a 32-pixel square in the top-right corner. Ask moves it again whenever
    // the width changes.
    closeButton.SetRect(kQuestionWidth - kQuestionCloseSize, 0, kQuestionWidth, kQuestionCloseSize);
    closeButton.SetLabel("X");
    AddChild(&closeButton);
    // The base SetOpenState is called, so the override's cancel rule does not run during
    // construction.
    DXC_GuiField::SetOpenState(false);
}

void QuestionGui::Ask(int32_t kind, const char* name)
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    const wString question = GetGuiDBText("question", name);
    m_Text.SetText(question);
    // A negative measure counts as 0. Without a measure the text gets one line of 24 pixels.
    const int32_t textHeight = m_Measure ? std::max(m_Measure(question, width), 0) : kQuestionLineHeight;
    m_Text.SetRect(0, kQuestionMargin, width, kQuestionMargin + textHeight);
    static const char* const kSuffixes[2][kMaxButtons] = {{"Yes", "No"}, {"OK", nullptr}};
    // Any kind other than kOk gets the yes/no pair.
    const char* const* suffixes = kSuffixes[kind == kOk ? 1 : 0];
    int32_t shown = 0;
    for (int32_t i = 0; i < kMaxButtons; ++i) {
        DXC_GuiFontButton& button = m_Buttons[i];
        // Stale clicks are cleared before a button is reused, so an earlier click cannot answer
        // the new question.
        button.GetClicks(true);
        if (!suffixes[i]) {
            button.SetOpenState(false);
            continue;
        }
        // The label key is "answer" plus the suffix, for example "answerYes".
        button.SetLabel(GetGuiDBText("question", (String("answer") + suffixes[i]).c_str()));
        button.SetOpenState(true);
        ++shown;
    }
    // Two buttons give 2 × 160 + 24 = 344 pixels, and one button gives 160.
    const int32_t row = shown * kAnswerWidth + (shown - 1) * kAnswerGap;
    // The width is taken from the current size, so it only grows from one question to the next, up
    // to 824. At 480, a 344-pixel row needs 392, so 480 stays.
    width = std::min(std::max(width, row + 2 * kQuestionMargin), kMaxWidth);
    const int32_t buttonsY = kQuestionMargin + textHeight + kQuestionMargin;
    // The row is centred: (480 − 344) / 2 = 68.
    int32_t x = (width - row) / 2;
    for (int32_t i = 0; i < shown; ++i, x += kAnswerWidth + kAnswerGap)
        m_Buttons[i].SetRect(x, buttonsY, x + kAnswerWidth, buttonsY + kAnswerHeight);
    // The height is margin, text, margin, button and margin. A 24-pixel text gives 128.
    SetSize(width, buttonsY + kAnswerHeight + kQuestionMargin);
    // The text rectangle is set again so it spans the final width.
    m_Text.SetRect(0, kQuestionMargin, width, kQuestionMargin + textHeight);
    closeButton.SetPos(width - kQuestionCloseSize, 0);
    SetRelativePos(0.5f, 0.5f);
    // The result is made pending before opening. A later close without an answer turns it into -1.
    m_Result = kPending;
    DXC_GuiField::SetOpenState(true);
}

int32_t QuestionGui::GetResult()
{
    const int32_t result = m_Result;
    // Only -1, 0 and 1 are consumed. -2 and -3 are returned and left as they are.
    if (result >= kCancelled)
        m_Result = kConsumed;
    return result;
}

void QuestionGui::Render()
{
    for (int32_t i = 0; i < kMaxButtons; ++i) {
        // The first button with a click, while the question is pending, gives its index. The close
        // that follows does not cancel, because the result is no longer pending, and the return
        // skips drawing for that frame.
        if (m_Buttons[i].GetClicks(true) > 0 && m_Result == kPending) {
            m_Result = i;
            SetOpenState(false);
            return;
        }
    }
    UpdateCloseButton();
    // The window is drawn only while it is still open after UpdateCloseButton.
    if (IsOpen())
        DXC_GuiTexFieldScaleable::Render();
}

void QuestionGui::SetOpenState(bool open)
{
    // Closing while pending records -1. An answer already given is kept.
    if (!open && IsOpen() && m_Result == kPending)
        m_Result = kCancelled;
    DXC_GuiField::SetOpenState(open);
}
