// OptionsGui: its controls in their order and numbers, centring by the controller's layout, and
// the close hook told once as a window of the GUI closes.
#include "game/gui/OptionsGui.h"

#include "scifi/ctrl/SciFiGameCtrl.h"

#include "support/GuiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The page's controls as letters: B heading bar, T text, S slider, K key button.
std::string OptionsPageKinds(OptionsGui& options)
{
    std::string kinds;
    for (int32_t i = 0; i < options.GetPageFieldCount(); ++i) {
        DXC_GuiField* field = options.GetPageField(i);
        if (dynamic_cast<DXC_GuiSlider*>(field))
            kinds += 'S';
        else if (dynamic_cast<DXC_GuiFontButton*>(field))
            kinds += 'K';
        else if (dynamic_cast<DXC_GuiText*>(field))
            kinds += 'T';
        else if (dynamic_cast<DXC_GuiTexField*>(field))
            kinds += 'B';
        else
            kinds += '?';
    }
    return kinds;
}

std::string RepeatOptionsKinds(const std::string& part, int32_t times)
{
    std::string whole;
    for (int32_t i = 0; i < times; ++i)
        whole += part;
    return whole;
}

class CountingOptionsGui : public OptionsGui {
public:
    void OnWindowClosed() override { ++closed; }
    int32_t closed = 0;
};

}  // namespace

TEST(OptionsGuiTest, ThreeSectionsAndTheKeyTableInOrder)
{
    OptionsGui options;
    EXPECT_FALSE(options.IsOpen());
    EXPECT_TRUE(options.IsModal());
    EXPECT_EQ(options.GetDragMode(), DXC_GuiField::kDragNever);
    EXPECT_EQ(options.GetTitle().GetParent(), &options);
    EXPECT_EQ(options.GetPage().GetParent(), &options);
    EXPECT_EQ(options.GetPage().GetContent().GetChildCount(), options.GetPageFieldCount());
    // Bar, caption, then rows of three texts and a slider; the third section has a note; then
    // the key table's two headings and one sub-heading before its first row.
    const std::string expected = "BT" + RepeatOptionsKinds("TTTS", 4) + "BT" + RepeatOptionsKinds("TTTS", 6) + "BTT" + "TTTS" + "TT" + "T" +
                                 RepeatOptionsKinds("TKK", OptionsGui::kKeyRows);
    EXPECT_EQ(OptionsPageKinds(options), expected);
    const std::string kinds = OptionsPageKinds(options);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'S'), OptionsGui::kSliders);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'K'), OptionsGui::kKeyButtons);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'T') + 1, OptionsGui::kTexts);  // and the title
    EXPECT_EQ(OptionsGui::kSliders, 11);
    EXPECT_EQ(OptionsGui::kKeyButtons, 56);
    EXPECT_EQ(OptionsGui::kTexts, 69);
}

TEST(OptionsGuiTest, OpensCentredAndTellsItsCloseOnce)
{
    GuiScreen screen;
    SciFiGameCtrl ctrl;
    CountingOptionsGui options;
    options.SetOpenState(true);
    options.SetOpenState(false);
    EXPECT_EQ(options.closed, 0);  // outside a GUI nothing is applied

    OptionsGui& window = ctrl.GetOptionsWindow();
    screen.manager.AddWindow(&window);
    screen.manager.AddWindow(&options);
    ctrl.LayoutGui();
    int32_t x, y, width, height;
    window.GetPos(x, y);
    window.GetSize(width, height);
    EXPECT_EQ(x, (640 - width) / 2);
    EXPECT_EQ(y, (480 - height) / 2);

    options.SetOpenState(true);
    options.SetOpenState(true);
    options.SetOpenState(false);
    options.SetOpenState(false);
    EXPECT_EQ(options.closed, 1);
    options.ToggleOpen();
    options.ToggleOpen();
    EXPECT_EQ(options.closed, 2);
}
