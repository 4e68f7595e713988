// QuestionGui: a modal yes/no question or OK message whose answer the caller polls: -2 while it is
// pending, -1 when the window was closed without an answer, 0 or 1 the answer button pressed, and
// -3 once an answer has been read. The dedicated server makes it and never shows it.
#pragma once
#include "base/String.h"
#include "engine/gui/DXC_CloseButtonField.h"
#include "engine/gui/DXC_GuiFontButton.h"
#include "engine/gui/DXC_GuiTexFieldScaleable.h"
#include "engine/gui/DXC_GuiText.h"

#include <cstdint>
#include <functional>

class QuestionGui : public DXC_GuiTexFieldScaleable, public DXC_CloseButtonField {
public:
    enum Kind : int32_t { kYesNo = 0, kOk = 1 };
    static constexpr int32_t kPending = -2;
    static constexpr int32_t kCancelled = -1;
    static constexpr int32_t kConsumed = -3;
    static constexpr int32_t kMaxButtons = 2;
    static constexpr int32_t kMaxWidth = 824;
    // The height of a text laid out at a width, as the owner's font measures it.
    using TextMeasure = std::function<int32_t(const wString& text, int32_t width)>;

    QuestionGui();

    // The Gui text ("question", name) with its answer buttons; the window opens centred and the
    // result becomes pending.
    void Ask(int32_t kind, const char* name);
    // The result; an answer (-1 or above) is reported once, then -3.
    int32_t GetResult();
    int32_t PeekResult() const { return m_Result; }

    // Answer clicks, then the frame.
    void Render() override;
    // Closing a pending question cancels it.
    void SetOpenState(bool open) override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldScaleable::SetSize(width, height); }

    void SetTextMeasure(TextMeasure measure) { m_Measure = std::move(measure); }
    DXC_GuiText& GetQuestionText() { return m_Text; }
    DXC_GuiFontButton& GetAnswerButton(int32_t index) { return m_Buttons[index]; }

private:
    DXC_GuiText m_Text;
    DXC_GuiFontButton m_Buttons[kMaxButtons];
    TextMeasure m_Measure;
    int32_t m_Result = kConsumed;
};
