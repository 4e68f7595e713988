// HostGui: its layout, the levels and difficulties on offer and the difficulty buttons that
// follow the selected level.
#include "game/gui/HostGui.h"

#include <algorithm>

namespace {

// The window's texts and places: the texts first, then the rows of buttons.
struct HostPlace {
    // The text shown in a field; it is empty for the server name input, which takes no text from
    // here.
    const char* label;
    int32_t x, y, width, height;
};
constexpr int32_t kHostWidth = 600;
constexpr int32_t kHostHeight = 400;
// The rows run from top to bottom: title at 16, name at 56, hint at 96, level caption at 128,
// level buttons from 160, difficulty caption at 296, difficulty buttons at 328.
constexpr HostPlace kHostTitlePlace = {"Host a game", 0, 16, kHostWidth, 32};
constexpr HostPlace kHostLevelCaptionPlace = {"Level", 24, 128, 200, 24};
constexpr HostPlace kHostDifficultyCaptionPlace = {"Difficulty", 24, 296, 200, 24};
constexpr HostPlace kHostCaptionPlaces[HostGui::kCaptions] = {
    {"Server name", 24, 64, 160, 24}, {"Choose the level to start on", 200, 128, 376, 24},
    {"Choose how hard the game is", 200, 296, 376, 24},
};
constexpr HostPlace kHostNamePlace = {"", 184, 56, 392, 40};
constexpr HostPlace kHostNameHintPlace = {"Shown to the players on the local network", 184, 96, 392, 24};
// Level buttons sit six to a row, 104 apart in x and 40 apart in y. Example: index 7 is at row 1,
// column 1, which gives x 128 and y 200. The 11 levels fill two rows.
constexpr int32_t kHostLevelsX = 24, kHostLevelsY = 160, kHostLevelWidth = 96, kHostButtonHeight = 32;
constexpr int32_t kHostLevelsPerRow = 6, kHostButtonGap = 8;
// Difficulty buttons are 184 apart: x 24, 208 and 392, so the last one ends at 568, inside the
// 600-pixel width.
constexpr int32_t kHostDifficultiesX = 24, kHostDifficultiesY = 328, kHostDifficultyWidth = 176;
constexpr const char* kHostDifficultyLabels[HostGui::kDifficulties] = {"Normal", "Hard", "Insane"};

void PlaceHostField(DXC_GuiField& field, const HostPlace& place)
{
    // SetRect takes right and bottom edges, so the width and height are added to the position.
    field.SetRect(place.x, place.y, place.x + place.width, place.y + place.height);
}

}  // namespace

HostGui::HostGui(bool createChildren)
{
    (void)createChildren;  // the window always has its controls
    SetName("HostGui");
    SetSize(kHostWidth, kHostHeight);
    // Each text field gets its label and its place, and is added as a child.
    const auto text = [this](DXC_GuiText& field, const HostPlace& place) {
        field.SetText(wString(place.label));
        PlaceHostField(field, place);
        AddChild(&field);
    };
    text(m_Title, kHostTitlePlace);
    m_Title.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignCentre);
    text(m_LevelCaption, kHostLevelCaptionPlace);
    text(m_DifficultyCaption, kHostDifficultyCaptionPlace);
    for (int32_t i = 0; i < kCaptions; ++i)
        text(m_Captions[i], kHostCaptionPlaces[i]);
    PlaceHostField(m_ServerName, kHostNamePlace);
    AddChild(&m_ServerName);
    text(m_NameHint, kHostNameHintPlace);
    for (int32_t i = 0; i < kLevels; ++i) {
        DXC_GuiTexButtonBase& button = m_LevelButtons[i];
        const int32_t x = kHostLevelsX + (i % kHostLevelsPerRow) * (kHostLevelWidth + kHostButtonGap);
        const int32_t y = kHostLevelsY + (i / kHostLevelsPerRow) * (kHostButtonHeight + kHostButtonGap);
        button.SetRect(x, y, x + kHostLevelWidth, y + kHostButtonHeight);
        wString label;
        // Level labels count from 1, while the button indices start at 0.
        label.Format(u"%d", i + 1);
        button.SetLabel(label);
        button.SetLabelCentred(true);
        button.SetRadioMode(true);
        // Every later button joins the first button's group, so each row works as one radio group.
        if (i > 0)
            m_LevelButtons[0].JoinGroup(&button);
        AddChild(&button);
    }
    for (int32_t i = 0; i < kDifficulties; ++i) {
        DXC_GuiTexButtonBase& button = m_DifficultyButtons[i];
        const int32_t x = kHostDifficultiesX + i * (kHostDifficultyWidth + kHostButtonGap);
        button.SetRect(x, kHostDifficultiesY, x + kHostDifficultyWidth, kHostDifficultiesY + kHostButtonHeight);
        button.SetLabel(kHostDifficultyLabels[i]);
        button.SetLabelCentred(true);
        button.SetRadioMode(true);
        if (i > 0)
            m_DifficultyButtons[0].JoinGroup(&button);
        AddChild(&button);
    }
    // Joining a group selects the one that joined: the first of each row is the choice at start.
    m_LevelButtons[0].Select(false);
    m_DifficultyButtons[0].Select(false);
    // The window starts closed.
    SetOpenState(false);
}

void HostGui::SetUnlocked(uint8_t levels, int32_t difficulties)
{
    // Example: levels 0 gives 1 and levels 200 gives 11; difficulties outside 1 to 3 are clamped
    // the same way.
    m_LevelCount = std::clamp(int32_t(levels), 1, kLevels);
    m_DifficultyCount = std::clamp(difficulties, 1, kDifficulties);
    // Example: levels 4 with one difficulty opens buttons 0 to 3 only. Levels 4 with two
    // difficulties opens every button, but levels 5 to 11 then offer one difficulty.
    for (int32_t i = 0; i < kLevels; ++i)
        m_LevelButtons[i].SetOpenState(m_DifficultyCount != 1 || i < m_LevelCount);
}

int32_t HostGui::GetSelectedLevel() const
{
    // The first button that is down wins.
    for (int32_t i = 0; i < kLevels; ++i)
        if (m_LevelButtons[i].GetState() != 0)
            return i;
    return -1;
}

int32_t HostGui::GetSelectedDifficulty() const
{
    // A closed button counts as not chosen even when it is still down, so the result falls back to
    // 1 (Normal).
    for (int32_t i = 0; i < kDifficulties; ++i)
        if (m_DifficultyButtons[i].GetState() != 0 && m_DifficultyButtons[i].IsOpen())
            return i + 1;
    return 1;
}

// A level past those reached offers one difficulty less: the hardest one opens only where the
// player has been at the lower one.
void HostGui::FollowSelectedLevels()
{
    // The selected difficulty is read before the loop changes which buttons are open.
    const int32_t selected = GetSelectedDifficulty();
    for (int32_t level = 0; level < kLevels; ++level) {
        // Only a level that is down changes the difficulty buttons; with none down, they stay as
        // they are.
        if (m_LevelButtons[level].GetState() == 0)
            continue;
        // Example: with 4 levels and 3 difficulties reached, a selected level index of 6 offers 2,
        // so Insane closes. The max keeps at least one difficulty on offer.
        const int32_t offered = level >= m_LevelCount ? std::max(m_DifficultyCount - 1, 1) : m_DifficultyCount;
        for (int32_t j = 0; j < kDifficulties; ++j) {
            const bool open = j < offered;
            m_DifficultyButtons[j].SetOpenState(open);
            // If the closed button was the chosen difficulty (Insane, so selected is 3, when j is
            // 2), the choice moves back to Normal.
            if (!open && j + 1 == selected)
                m_DifficultyButtons[0].Select(false);
        }
    }
}

void HostGui::Render()
{
    // This runs every frame before drawing, so the buttons follow a level change in the same
    // frame.
    FollowSelectedLevels();
    m_ServerName.Reset(true);  // Enter ends nothing here: the name stays editable
    DXC_GuiTexFieldEx::Render();
}
