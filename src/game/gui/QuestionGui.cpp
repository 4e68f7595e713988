// QuestionGui: asking, laying the answers out under the question, and the answer's one reading.
#include "game/gui/QuestionGui.h"

#include "game/ctrl/GuiDBText.h"

#include <algorithm>

namespace {

constexpr int32_t kWidth = 480;  // the text's width before the buttons widen the window
constexpr int32_t kMargin = 24;
constexpr int32_t kButtonWidth = 160;
constexpr int32_t kButtonHeight = 32;
constexpr int32_t kButtonGap = 24;
constexpr int32_t kLineHeight = 24;  // without a measure: one line
constexpr int32_t kCloseSize = 32;

}  // namespace

QuestionGui::QuestionGui()
{
    SetName("QuestionGui");
    SetModal(true);
    SetSize(kWidth, kMargin * 3 + kLineHeight + kButtonHeight);
    m_Text.SetTextStyle(1);  // wraps at the window's width
    m_Text.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignTop);
    AddChild(&m_Text);
    for (DXC_GuiFontButton& button : m_Buttons) {
        button.SetLabelCentred(true);
        button.SetOpenState(false);
        AddChild(&button);
    }
    closeButton.SetRect(kWidth - kCloseSize, 0, kWidth, kCloseSize);
    closeButton.SetLabel("X");
    AddChild(&closeButton);
    DXC_GuiField::SetOpenState(false);
}

void QuestionGui::Ask(int32_t kind, const char* name)
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    const wString question = GetGuiDBText("question", name);
    m_Text.SetText(question);
    const int32_t textHeight = m_Measure ? std::max(m_Measure(question, width), 0) : kLineHeight;
    m_Text.SetRect(0, kMargin, width, kMargin + textHeight);
    static const char* const kSuffixes[2][kMaxButtons] = {{"Yes", "No"}, {"OK", nullptr}};
    const char* const* suffixes = kSuffixes[kind == kOk ? 1 : 0];
    int32_t shown = 0;
    for (int32_t i = 0; i < kMaxButtons; ++i) {
        DXC_GuiFontButton& button = m_Buttons[i];
        button.GetClicks(true);
        if (!suffixes[i]) {
            button.SetOpenState(false);
            continue;
        }
        button.SetLabel(GetGuiDBText("question", (String("answer") + suffixes[i]).c_str()));
        button.SetOpenState(true);
        ++shown;
    }
    const int32_t row = shown * kButtonWidth + (shown - 1) * kButtonGap;
    width = std::min(std::max(width, row + 2 * kMargin), kMaxWidth);
    const int32_t buttonsY = kMargin + textHeight + kMargin;
    int32_t x = (width - row) / 2;
    for (int32_t i = 0; i < shown; ++i, x += kButtonWidth + kButtonGap)
        m_Buttons[i].SetRect(x, buttonsY, x + kButtonWidth, buttonsY + kButtonHeight);
    SetSize(width, buttonsY + kButtonHeight + kMargin);
    m_Text.SetRect(0, kMargin, width, kMargin + textHeight);
    closeButton.SetPos(width - kCloseSize, 0);
    SetRelativePos(0.5f, 0.5f);
    m_Result = kPending;
    DXC_GuiField::SetOpenState(true);
}

int32_t QuestionGui::GetResult()
{
    const int32_t result = m_Result;
    if (result >= kCancelled)
        m_Result = kConsumed;
    return result;
}

void QuestionGui::Render()
{
    for (int32_t i = 0; i < kMaxButtons; ++i) {
        if (m_Buttons[i].GetClicks(true) > 0 && m_Result == kPending) {
            m_Result = i;
            SetOpenState(false);
            return;
        }
    }
    UpdateCloseButton();
    if (IsOpen())
        DXC_GuiTexFieldScaleable::Render();
}

void QuestionGui::SetOpenState(bool open)
{
    if (!open && IsOpen() && m_Result == kPending)
        m_Result = kCancelled;
    DXC_GuiField::SetOpenState(open);
}
