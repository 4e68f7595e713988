// OptionsGui: the page's controls in their order and places, and the close hook.
#include "game/gui/OptionsGui.h"

#include <iterator>

namespace {

constexpr int32_t kWindowWidth = 640;
constexpr int32_t kWindowHeight = 520;
constexpr int32_t kPageTop = 56;
constexpr int32_t kPageMargin = 16;
constexpr int32_t kRowHeight = 32;
constexpr int32_t kLabelWidth = 200, kValueWidth = 80, kSliderWidth = 240, kKeyWidth = 140;

// A slider row: its label, the value shown left of the slider and the one right of it.
struct SliderRow {
    const char* label;
    const char* low;
    const char* high;
};
struct OptionsSection {
    const char* heading;
    const char* note;  // the further text of a section; null for none
    const SliderRow* rows;
    int32_t rowCount;
};
constexpr SliderRow kDisplayRows[] = {
    {"Brightness", "dark", "bright"}, {"Texture detail", "low", "high"},
    {"Shadow detail", "low", "high"}, {"Effect detail", "low", "high"},
};
constexpr SliderRow kSoundRows[] = {
    {"Master volume", "0", "100"}, {"Music", "0", "100"},   {"Sound effects", "0", "100"},
    {"Speech", "0", "100"},        {"Ambience", "0", "100"}, {"Interface", "0", "100"},
};
constexpr SliderRow kControlRows[] = {{"Mouse speed", "slow", "fast"}};
constexpr OptionsSection kSectionList[OptionsGui::kSections] = {
    {"Display", nullptr, kDisplayRows, int32_t(std::size(kDisplayRows))},
    {"Sound", nullptr, kSoundRows, int32_t(std::size(kSoundRows))},
    {"Controls", "Click a key button, then press the new key", kControlRows, int32_t(std::size(kControlRows))},
};
constexpr const char* kKeyColumns[2] = {"Key", "Second key"};
// The actions of the key table, in the order of the game's key bindings; a sub-heading stands
// before the row that has one.
struct KeyRow {
    const char* label;
    const char* heading;
};
constexpr KeyRow kKeyRowList[OptionsGui::kKeyRows] = {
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
    SetModal(true);
    SetDragMode(kDragNever);
    SetSize(kWindowWidth, kWindowHeight);
    m_Title.SetText(wString("Options"));
    m_Title.SetRect(0, 16, kWindowWidth, 48);
    m_Title.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignCentre);
    AddChild(&m_Title);
    m_Page.SetRect(kPageMargin, kPageTop, kWindowWidth - kPageMargin, kWindowHeight - kPageMargin);
    AddChild(&m_Page);

    const int32_t pageWidth = kWindowWidth - 2 * kPageMargin - DXC_GuiScrollField::kBarThickness;
    int32_t y = 0, texts = 0, sliders = 0, buttons = 0;
    const auto add = [&](DXC_GuiField& field, int32_t x, int32_t width) {
        field.SetRect(x, y, x + width, y + kRowHeight);
        m_Page.AddChild(&field);
        m_PageOrder.push_back(&field);
    };
    const auto text = [&](const char* label, int32_t x, int32_t width) {
        DXC_GuiText& field = m_PageTexts[texts++];
        field.SetText(wString(label));
        add(field, x, width);
    };
    for (int32_t s = 0; s < kSections; ++s) {
        const OptionsSection& section = kSectionList[s];
        add(m_HeadingBars[s], 0, pageWidth);
        text(section.heading, 8, pageWidth - 16);  // the caption lies on its bar
        y += kRowHeight;
        if (section.note) {
            text(section.note, 8, pageWidth - 16);
            y += kRowHeight;
        }
        for (int32_t r = 0; r < section.rowCount; ++r, y += kRowHeight) {
            const SliderRow& row = section.rows[r];
            text(row.label, 0, kLabelWidth);
            text(row.low, kLabelWidth, kValueWidth);
            text(row.high, kLabelWidth + kValueWidth + kSliderWidth, kValueWidth);
            add(m_Sliders[sliders++], kLabelWidth + kValueWidth, kSliderWidth);
        }
    }
    text(kKeyColumns[0], kLabelWidth, kKeyWidth);
    text(kKeyColumns[1], kLabelWidth + kKeyWidth, kKeyWidth);
    y += kRowHeight;
    for (const KeyRow& row : kKeyRowList) {
        if (row.heading) {
            text(row.heading, 0, kLabelWidth);
            y += kRowHeight;
        }
        text(row.label, 0, kLabelWidth);
        for (int32_t key = 0; key < 2; ++key) {
            DXC_GuiFontButton& button = m_KeyButtons[buttons++];
            button.SetLabelCentred(true);
            add(button, kLabelWidth + key * kKeyWidth, kKeyWidth);
        }
        y += kRowHeight;
    }
    SetOpenState(false);
}

void OptionsGui::SetOpenState(bool open)
{
    if (!open && IsOpen() && GetManager())
        OnWindowClosed();
    DXC_GuiTexFieldEx::SetOpenState(open);
}
