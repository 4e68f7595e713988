// OptionsGui: the page's controls in their order and places, and the close hook.
#include "game/gui/OptionsGui.h"

#include <iterator>

namespace {

constexpr int32_t kOptionsWidth = 640;
constexpr int32_t kOptionsHeight = 520;
constexpr int32_t kOptionsPageTop = 56;
constexpr int32_t kOptionsPageMargin = 16;
constexpr int32_t kOptionsRowHeight = 32;
// A slider row runs as label 0–200, low value 200–280, slider 280–520 and high value 520–600. The
// key columns run 200–340 and 340–480.
constexpr int32_t kOptionsLabelWidth = 200, kOptionsValueWidth = 80, kOptionsSliderWidth = 240, kOptionsKeyWidth = 140;

// A slider row: its label, the value shown left of the slider and the one right of it.
struct OptionsSliderRow {
    const char* label;
    const char* low;
    const char* high;
};
// Each row of a section takes the next slider, so the rowCount values must add up to
// OptionsGui::kSliders: 4 + 6 + 1 = 11.
struct OptionsSection {
    const char* heading;
    const char* note;  // the further text of a section; null for none
    const OptionsSliderRow* rows;
    int32_t rowCount;
};
constexpr OptionsSliderRow kOptionsDisplayRows[] = {
    {"Brightness", "dark", "bright"}, {"Texture detail", "low", "high"},
    {"Shadow detail", "low", "high"}, {"Effect detail", "low", "high"},
};
constexpr OptionsSliderRow kOptionsSoundRows[] = {
    {"Master volume", "0", "100"}, {"Music", "0", "100"},   {"Sound effects", "0", "100"},
    {"Speech", "0", "100"},        {"Ambience", "0", "100"}, {"Interface", "0", "100"},
};
constexpr OptionsSliderRow kOptionsControlRows[] = {{"Mouse speed", "slow", "fast"}};
// Each section uses one text for its heading, one for a note and three per row: 13, 19 and 5
// texts. With 2 column headings, 28 key labels and 1 sub-heading, the total is 68, which is
// kPageTexts.
constexpr OptionsSection kOptionsSectionList[OptionsGui::kSections] = {
    {"Display", nullptr, kOptionsDisplayRows, int32_t(std::size(kOptionsDisplayRows))},
    {"Sound", nullptr, kOptionsSoundRows, int32_t(std::size(kOptionsSoundRows))},
    {"Controls", "Click a key button, then press the new key", kOptionsControlRows, int32_t(std::size(kOptionsControlRows))},
};
constexpr const char* kOptionsKeyColumns[2] = {"Key", "Second key"};
// The actions of the key table, in the order of the game's key bindings; a sub-heading stands
// before the row that has one.
struct OptionsKeyRow {
    const char* label;
    const char* heading;
};
// The array has one entry per row for all kKeyRows rows. Each row takes two buttons, 56 in all,
// matching kKeyButtons.
constexpr OptionsKeyRow kOptionsKeyRowList[OptionsGui::kKeyRows] = {
    {"Move up", "Movement"}, {"Move down", nullptr}, {"Move left", nullptr}, {"Move right", nullptr},
    {"Dodge", nullptr},      {"Attack in place", nullptr}, {"Attack", nullptr}, {"Second attack", nullptr},
    {"Rotate camera", nullptr}, {"Health potion", nullptr}, {"Mana potion", nullptr},
    {"Highlight objects", nullptr}, {"Camera up", nullptr}, {"Camera down", nullptr}, {"Camera raise", nullptr},
    {"Camera lower", nullptr}, {"Centre camera", nullptr}, {"Screenshot", nullptr}, {"Character sheet", nullptr},
    {"Skill tree", nullptr}, {"Options", nullptr}, {"Mission log", nullptr}, {"Inventory", nullptr},
    {"Help", nullptr}, {"Map", nullptr}, {"Skill 1", nullptr}, {"Skill 2", nullptr}, {"Pause", nullptr},
};

}  // namespace

OptionsGui::OptionsGui(bool createChildren)
{
    (void)createChildren;  // the window always has its page
    SetName("OptionsGui");
    // The window is modal and can never be dragged.
    SetModal(true);
    SetDragMode(kDragNever);
    SetSize(kOptionsWidth, kOptionsHeight);
    m_Title.SetText(wString("Options"));
    m_Title.SetRect(0, 16, kOptionsWidth, 48);
    m_Title.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignCentre);
    AddChild(&m_Title);
    // The page is inset 16 pixels and starts at y 56, giving (16, 56, 624, 504): 448 pixels high.
    m_Page.SetRect(kOptionsPageMargin, kOptionsPageTop, kOptionsWidth - kOptionsPageMargin, kOptionsHeight - kOptionsPageMargin);
    AddChild(&m_Page);

    // The scroll bar's thickness is taken off, so full-width heading bars stop short of it.
    const int32_t pageWidth = kOptionsWidth - 2 * kOptionsPageMargin - DXC_GuiScrollField::kBarThickness;
    int32_t y = 0, texts = 0, sliders = 0, buttons = 0;
    // Each field is placed at the running y, captured by reference, and is one row tall. It is
    // recorded in m_PageOrder, so GetPageField returns fields in creation order.
    const auto add = [&](DXC_GuiField& field, int32_t x, int32_t width) {
        field.SetRect(x, y, x + width, y + kOptionsRowHeight);
        m_Page.AddChild(&field);
        m_PageOrder.push_back(&field);
    };
    // Each call takes the next unused entry of m_PageTexts in order.
    const auto text = [&](const char* label, int32_t x, int32_t width) {
        DXC_GuiText& field = m_PageTexts[texts++];
        field.SetText(wString(label));
        add(field, x, width);
    };
    for (int32_t s = 0; s < kSections; ++s) {
        const OptionsSection& section = kOptionsSectionList[s];
        // The heading bar and its caption are placed at the same y before the row advances.
        add(m_HeadingBars[s], 0, pageWidth);
        text(section.heading, 8, pageWidth - 16);  // the caption lies on its bar
        y += kOptionsRowHeight;
        if (section.note) {
            text(section.note, 8, pageWidth - 16);
            y += kOptionsRowHeight;
        }
        // For example, the Display section's first row lies at y 32, just under its heading row at
        // y 0.
        for (int32_t r = 0; r < section.rowCount; ++r, y += kOptionsRowHeight) {
            const OptionsSliderRow& row = section.rows[r];
            text(row.label, 0, kOptionsLabelWidth);
            text(row.low, kOptionsLabelWidth, kOptionsValueWidth);
            text(row.high, kOptionsLabelWidth + kOptionsValueWidth + kOptionsSliderWidth, kOptionsValueWidth);
            add(m_Sliders[sliders++], kOptionsLabelWidth + kOptionsValueWidth, kOptionsSliderWidth);
        }
    }
    // Both column headings share one row above the key table.
    text(kOptionsKeyColumns[0], kOptionsLabelWidth, kOptionsKeyWidth);
    text(kOptionsKeyColumns[1], kOptionsLabelWidth + kOptionsKeyWidth, kOptionsKeyWidth);
    y += kOptionsRowHeight;
    for (const OptionsKeyRow& row : kOptionsKeyRowList) {
        // A sub-heading takes a row of its own above its action.
        if (row.heading) {
            text(row.heading, 0, kOptionsLabelWidth);
            y += kOptionsRowHeight;
        }
        text(row.label, 0, kOptionsLabelWidth);
        // Buttons are taken two per row, so button 2 × row + key is the one GetKeyButton returns.
        for (int32_t key = 0; key < 2; ++key) {
            DXC_GuiFontButton& button = m_KeyButtons[buttons++];
            button.SetLabelCentred(true);
            add(button, kOptionsLabelWidth + key * kOptionsKeyWidth, kOptionsKeyWidth);
        }
        // The key table ends at y 1440, well past the page's 448 pixels.
        y += kOptionsRowHeight;
    }
    SetOpenState(false);
}

void OptionsGui::SetOpenState(bool open)
{
    // OnWindowClosed runs only on an open-to-closed change with a manager set, and before the base
    // closes the window. Closing an already closed window does not call it.
    if (!open && IsOpen() && GetManager())
        OnWindowClosed();
    DXC_GuiTexFieldEx::SetOpenState(open);
}
