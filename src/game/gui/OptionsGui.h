// OptionsGui: the options window: a title and one scrolling page with three sections, two of
// labelled sliders and a third of one slider and a key table with two key buttons per game
// action. The window is built and opens and closes; nothing reads or stores what its controls
// show yet: OnWindowClosed is where a client applies them. The dedicated server never opens it.
#pragma once
#include "engine/gui/DXC_GuiFontButton.h"
#include "engine/gui/DXC_GuiScrollFieldTmp.h"
#include "engine/gui/DXC_GuiSlider.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiText.h"

#include <cstdint>
#include <vector>

class OptionsGui : public DXC_GuiTexFieldEx {
public:
    static constexpr int32_t kSections = 3;
    static constexpr int32_t kSliders = 11;     // 4 in the first section, 6 in the second, 1 in the third
    static constexpr int32_t kKeyRows = 28;     // one per game action
    static constexpr int32_t kKeyButtons = 2 * kKeyRows;
    static constexpr int32_t kTexts = 69;       // the title's among them

    explicit OptionsGui(bool createChildren = true);

    // Told once as the window goes from open to closed, before it closes.
    virtual void OnWindowClosed() {}
    void SetOpenState(bool open) override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldEx::SetSize(width, height); }

    DXC_GuiText& GetTitle() { return m_Title; }
    DXC_GuiScrollField& GetPage() { return m_Page; }
    // The page's controls in the order they were made.
    int32_t GetPageFieldCount() const { return int32_t(m_PageOrder.size()); }
    DXC_GuiField* GetPageField(int32_t index) { return m_PageOrder[size_t(index)]; }
    DXC_GuiSlider& GetSlider(int32_t index) { return m_Sliders[index]; }
    // Row 0 .. 27, key 0 (first) or 1 (second).
    DXC_GuiFontButton& GetKeyButton(int32_t row, int32_t key) { return m_KeyButtons[2 * row + key]; }

private:
    static constexpr int32_t kPageTexts = kTexts - 1;

    DXC_GuiText m_Title;
    DXC_GuiScrollField m_Page;
    DXC_GuiTexField m_HeadingBars[kSections];
    DXC_GuiSlider m_Sliders[kSliders];
    DXC_GuiText m_PageTexts[kPageTexts];
    DXC_GuiFontButton m_KeyButtons[kKeyButtons];
    std::vector<DXC_GuiField*> m_PageOrder;
};
