// HostGui: the window in which a player who hosts a network game chooses the server's name, the
// level (eleven level buttons) and the difficulty (three buttons). The controller says how many
// levels and difficulties are on offer; each frame the difficulty buttons follow the selected
// level. The dedicated server makes it and never draws it.
#pragma once
#include "base/String.h"
#include "engine/gui/DXC_GuiInputText.h"
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiText.h"

#include <cstdint>

class HostGui : public DXC_GuiTexFieldEx {
public:
    static constexpr int32_t kLevels = 11;
    static constexpr int32_t kDifficulties = 3;
    static constexpr int32_t kCaptions = 3;  // the column beside the name, level and difficulty rows

    // What the owner fills for the server it starts.
    struct HostSettings {
        String serverName;
        String level;
        uint16_t port = 0;
        int32_t levelProgressID = 0;
        int32_t difficulty = 0;
        uint16_t players = 0;
        uint16_t maxPlayers = 0;
    };

    explicit HostGui(bool createChildren = true);

    // The difficulty buttons by the selected level, then the frame; the name input stays editable.
    void Render() override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldEx::SetSize(width, height); }

    // levels 1 .. 11 (0 counts as 1), difficulties 1 .. 3. With one difficulty only the first
    // levels are open; with more every level is, and the later ones offer one difficulty less.
    void SetUnlocked(uint8_t levels, int32_t difficulties);
    int32_t GetLevelCount() const { return m_LevelCount; }
    int32_t GetDifficultyCount() const { return m_DifficultyCount; }
    // The first level button that is down (0 .. 10), -1 none.
    int32_t GetSelectedLevel() const;
    // 1 + the first open difficulty button that is down; 1 when none is.
    int32_t GetSelectedDifficulty() const;
    String GetServerName() const { return String(m_ServerName.GetText()); }
    HostSettings GetHostSettings() const { return m_Settings; }
    HostSettings& GetHostSettingsRecord() { return m_Settings; }

    DXC_GuiTexButtonBase& GetLevelButton(int32_t index) { return m_LevelButtons[index]; }
    DXC_GuiTexButtonBase& GetDifficultyButton(int32_t index) { return m_DifficultyButtons[index]; }
    DXC_GuiInputText& GetServerNameInput() { return m_ServerName; }

private:
    void FollowSelectedLevels();

    DXC_GuiText m_Title;
    DXC_GuiText m_LevelCaption;
    DXC_GuiText m_DifficultyCaption;
    DXC_GuiText m_Captions[kCaptions];
    DXC_GuiInputText m_ServerName;
    DXC_GuiText m_NameHint;
    DXC_GuiTexButtonBase m_LevelButtons[kLevels];
    DXC_GuiTexButtonBase m_DifficultyButtons[kDifficulties];
    HostSettings m_Settings;
    int32_t m_LevelCount = kLevels;
    int32_t m_DifficultyCount = kDifficulties;
};
