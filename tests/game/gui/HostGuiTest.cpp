// HostGui: the levels and difficulties on offer, the difficulty buttons that follow the selected
// level, the selections read back and the server name.
#include "game/gui/HostGui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Which level buttons are open, as '1' and '0'; the same for the difficulty buttons.
std::string OpenHostLevels(HostGui& host)
{
    std::string open;
    for (int32_t i = 0; i < HostGui::kLevels; ++i)
        open += host.GetLevelButton(i).IsOpen() ? '1' : '0';
    return open;
}

std::string OpenHostDifficulties(HostGui& host)
{
    std::string open;
    for (int32_t i = 0; i < HostGui::kDifficulties; ++i)
        open += host.GetDifficultyButton(i).IsOpen() ? '1' : '0';
    return open;
}

}  // namespace

TEST(HostGuiTest, LevelsAndDifficultiesOnOffer)
{
    const struct {
        uint8_t levels;
        int32_t difficulties;
        int32_t levelCount, difficultyCount;
        const char* openLevels;
    } cases[] = {
        {5, 1, 5, 1, "11111000000"},   // one difficulty: only the levels reached
        {5, 3, 5, 3, "11111111111"},   // more: every level, the later ones easier
        {0, 0, 1, 1, "10000000000"},   // 0 counts as 1
        {200, 9, 11, 3, "11111111111"},
        {11, -4, 11, 1, "11111111111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.levels));
        HostGui host;
        host.SetUnlocked(c.levels, c.difficulties);
        EXPECT_EQ(host.GetLevelCount(), c.levelCount);
        EXPECT_EQ(host.GetDifficultyCount(), c.difficultyCount);
        EXPECT_EQ(OpenHostLevels(host), c.openLevels);
    }
}

TEST(HostGuiTest, DifficultiesFollowTheSelectedLevel)
{
    HostGui host;
    EXPECT_EQ(host.GetSelectedLevel(), 0);  // the first of each row at start
    EXPECT_EQ(host.GetSelectedDifficulty(), 1);
    host.SetUnlocked(5, 3);
    const struct {
        int32_t level;
        const char* open;
    } cases[] = {{4, "111"}, {5, "110"}, {10, "110"}, {0, "111"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        host.GetLevelButton(c.level).Select(true);
        host.Render();
        EXPECT_EQ(host.GetSelectedLevel(), c.level);
        EXPECT_EQ(OpenHostDifficulties(host), c.open);
    }

    // The third difficulty selected where only two are offered: the first takes its place.
    host.GetDifficultyButton(2).Select(true);
    EXPECT_EQ(host.GetSelectedDifficulty(), 3);
    host.GetLevelButton(7).Select(true);
    host.Render();
    EXPECT_EQ(OpenHostDifficulties(host), "110");
    EXPECT_EQ(host.GetSelectedDifficulty(), 1);
    EXPECT_NE(host.GetDifficultyButton(0).GetState(), 0);

    // One difficulty on offer leaves only the first button open and selected.
    host.SetUnlocked(5, 1);
    host.GetLevelButton(2).Select(true);
    host.GetDifficultyButton(2).Select(true);
    host.Render();
    EXPECT_EQ(OpenHostDifficulties(host), "100");
    EXPECT_EQ(host.GetSelectedDifficulty(), 1);

    // A closed button that is down does not count; no level down reads -1.
    host.GetDifficultyButton(1).SetState(1);
    host.GetDifficultyButton(0).SetState(0);
    EXPECT_EQ(host.GetSelectedDifficulty(), 1);
    for (int32_t i = 0; i < HostGui::kLevels; ++i)
        host.GetLevelButton(i).SetState(0);
    EXPECT_EQ(host.GetSelectedLevel(), -1);
}

TEST(HostGuiTest, NameStaysEditableAndSettingsAreCopies)
{
    HostGui host;
    DXC_GuiInputText& input = host.GetServerNameInput();
    input.OnChar('A', 1, 0);
    input.OnChar(DXC_GuiInputText::kEnter, 1, 0);
    host.Render();
    EXPECT_EQ(input.GetResult(), 0);  // Enter ends nothing: the name is still being typed
    EXPECT_EQ(host.GetServerName(), "A");
    host.GetHostSettingsRecord().maxPlayers = 3;
    HostGui::HostSettings copy = host.GetHostSettings();
    copy.maxPlayers = 4;
    EXPECT_EQ(host.GetHostSettings().maxPlayers, 3);
}
