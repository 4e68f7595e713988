// SciFiGameCtrl start menus and the game start on the client: one pass of the start-menu state
// (101) reads the menu's buttons in a fixed order; entering the game state (100) makes the input
// controllers, chooses the save to continue from and loads it. The dedicated server leaves
// state 101 at once and enters its game state its own way: none of this runs there.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "base/Log.h"
#include "base/StartupConstants.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/StateManager.h"
#include "platform/Clock.h"
#include "platform/DirectoryOps.h"
#include "platform/FileSystem.h"
#include "scifi/input/SciFiInputCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"

#include <algorithm>

// The level files a host can pick. The host window's selected level indexes this table after being
// clamped to [0, kHostLevels - 1], and the same index becomes the settings' levelProgressID. A
// character's level progress, clamped the same way, decides how many entries the host window
// unlocks.
const char* const SciFiGameCtrl::kHostLevelFiles[kHostLevels] = {
    "levels\\L1_Ship1\\L1_Ship1.cfg",         "levels\\L2_Ship2\\L2_Ship2.cfg",
    "levels\\L3_Ship3\\L3_Ship3.cfg",         "levels\\L4_ShipBL1\\L4_ShipBL1.cfg",
    "levels\\L5_Planet1\\L5_Planet1.cfg",     "levels\\L6_Planet2\\L6_Planet2.cfg",
    "levels\\L7_PlanetBL2\\L7_PlanetBL2.cfg", "levels\\L8_Alien1\\L8_Alien1.cfg",
    "levels\\L9_Alien2\\L9_Alien2.cfg",       "levels\\L10_Alien3\\L10_Alien3.cfg",
    "levels\\L11_AlienBL3\\L11_AlienBL3.cfg",
};

namespace {

constexpr const char* kCreditsVideo = "sequences\\credits.wmv";
constexpr const char* kLocalHost = "127.0.0.1";
constexpr double kConnectTimeout = 3.0;
constexpr float kNoticeTime = 3.0f;
// showUnlocked sets this value back to 0 after running its script, so a later browse over the same
// character does not show the notice again.
constexpr int32_t kLevelProgressUnseen = -1;  // a new difficulty the player has not been shown

}  // namespace

namespace {

// A menu script of the start menu's scenes, run with the element as the script's own.
void RunMenuScript(SciFiGameCtrl& ctrl, const char* name, WorldElem* element)
{
    // The same name is used twice: as the file under the menu script directory and as the function
    // called in it. The script's result is not read.
    ScriptValue result;
    ctrl.CallScript(result, String(StartupConstants::kMenuScriptDir) + name, 1, name, 1, element, 255);
}

void SetGameState(SciFiGameCtrl& ctrl)
{
    // Without a state manager the state stays as it is, so a start, host, join or create leaves
    // the player in the menu.
    if (StateManager* states = ctrl.GetStateManager())
        states->SetState(SciFiGameCtrl::kStateGame);
}

}  // namespace

// Each button is checked once per pass, in the order of the numbered comments. Several can act in
// one pass, and each later check sees what the earlier ones did. For example, `selected` after a
// browse or a delete is the entry that the start and host checks use.
void SciFiGameCtrl::UpdateStartMenus(double frameTime)
{
    UpdateFrame(float(frameTime));  // with the network's service of the frame
    // StartGameState clears this flag. The first pass after returning from a game therefore
    // rebuilds both character lists and the class list from disk and the game data.
    if (!m_StartMenusFilled) {  // the first pass since the game: the saves may have changed
        m_StartMenusFilled = true;
        RefreshCharacterLists();
        FillClassList();
    }
    StartMenuGui& menu = m_StartMenu;
    const auto clicked = [](DXC_GuiButton& button) { return StartMenuGui::WasClicked(button); };
    const auto closeMenus = [&] {
        // Closes all six start-menu fields but opens none of them. Each caller opens the one it
        // needs afterwards.
        for (DXC_GuiField* field : {static_cast<DXC_GuiField*>(&menu.mainMenu), static_cast<DXC_GuiField*>(&menu.characterSelection),
                                    static_cast<DXC_GuiField*>(&m_NewCharacterScreen), static_cast<DXC_GuiField*>(&menu.conversionWindow),
                                    static_cast<DXC_GuiField*>(&m_MenuScreens.hostWindow), static_cast<DXC_GuiField*>(&m_MenuScreens.joinWindow)})
            field->SetOpenState(false);
    };
    const auto openNewCharacter = [&] {
        closeMenus();
        m_NewCharacterScreen.SetOpenState(true);
        m_NewCharacterScreen.nameInput.SetFocus(false);
        // If the class list is empty, GetSelectedClass may give null, and the enter script then
        // runs without an element.
        RunMenuScript(*this, "character/new/enter.c", m_NewCharacterScreen.GetSelectedClass());
    };
    // A character whose new difficulty the player has not seen shows it once.
    const auto showUnlocked = [&](PlayerSaveID_Creature* entry) {
        CreatureObj_SF* creature = entry ? entry->creature.Get() : nullptr;
        if (creature && creature->m_LevelProgress == kLevelProgressUnseen) {
            creature->m_LevelProgress = 0;
            RunMenuScript(*this, "newDifficultyUnlocked.c", creature);
        }
    };
    const auto showList = [&](bool multiplayer) {
        // Stored before anything opens, so a character created later in this mode is made for the
        // same list (see the create check).
        m_MultiplayerMenu = multiplayer;
        closeMenus();
        PlayerSaveIDList& list = GetCharacterList(multiplayer);
        // An empty list skips the selection screen and goes straight to making a new character.
        if (list.GetSize() == 0) {
            openNewCharacter();
            return;
        }
        menu.characterSelection.SetOpenState(true);
        menu.browseNext.SetOpenState(list.GetSize() > 1);
        menu.browsePrevious.SetOpenState(list.GetSize() > 1);
        // Re-applies the stored index without the select script. This refills the name and info
        // texts and makes that character current.
        PlayerSaveID_Creature* entry = SelectSavedCharacter(GetSelectedCharacter(multiplayer), multiplayer, false, 0);
        RunMenuScript(*this, multiplayer ? "character/multi/enter.c" : "character/single/enter.c",
                      entry ? entry->creature.Get() : nullptr);
        showUnlocked(entry);
    };
    const bool multiplayer = m_MultiplayerMenu;
    PlayerSaveIDList& shown = GetCharacterList(multiplayer);
    // Taken from the stored index at the start of the pass. It is replaced only by a browse or a
    // delete below.
    PlayerSaveID_Creature* selected = shown.GetSize() > 0 ? shown.GetAt(GetSelectedCharacter(multiplayer)) : nullptr;

    if (clicked(menu.singlePlayerButton))  // 2
        showList(false);
    if (clicked(menu.creditsButton)) {  // 3
        menu.playedVideo = kCreditsVideo;
        PlayVideo(kCreditsVideo, 0, 1);
    }
    const bool next = clicked(menu.nextCharacterButton);  // 4
    const bool previous = clicked(menu.previousCharacterButton);
    if (next || previous) {
        // One step from the stored index. WrapIndex turns 2 + 1 into 0 when there are 3
        // characters. If both buttons were clicked, next wins.
        selected = SelectSavedCharacter(GetSelectedCharacter(multiplayer) + (next ? 1 : -1), multiplayer, true, 0);
        showUnlocked(selected);
    }
    if (clicked(menu.convertConfirmButton) && selected) {  // 5
        // Made current first, because the conversion saves the current player.
        SetCurrentPlayer(*selected);
        SaveCharacterForMultiplayer(true);
        menu.conversionWindow.SetOpenState(false);
        ShowMessage(kNoticeTime, "%s", "DB:charConverted");
    }
    if (clicked(menu.deleteButton) && selected) {  // 6
        // Reset to -1 so that only an answer of 0 set by the delete script removes the character.
        SetDialogAnswer(-1);
        RunMenuScript(*this, "deleteCharacter.c", nullptr);
        if (GetDialogAnswer() == 0) {
            Platform::RemoveTree(InGameFolder(selected->saveDirectory).c_str());
            const int32_t index = GetSelectedCharacter(multiplayer);
            // The index is read before the entry is removed, and the list is then rebuilt from the
            // save folders.
            shown.Delete(shown.GetUsedSlot(index));
            RefreshCharacterLists();
            selected = nullptr;
            if (shown.GetSize() == 0)
                openNewCharacter();
            else
                selected = SelectSavedCharacter(index - 1, multiplayer, true, 0);
        }
    }
    if (clicked(menu.startButton) && selected) {  // 7
        SetCurrentPlayer(*selected);
        SetGameState(*this);
    }
    if (clicked(menu.multiplayerStartButton) && selected) {  // 8
        menu.characterSelection.SetOpenState(false);
        CreatureObj_SF* creature = selected->creature.Get();
        // A progress of -1 (unseen) clamps to 0. A progress of 4 unlocks 5 host levels.
        const int32_t reached = creature ? std::clamp(int32_t(creature->m_LevelProgress), 0, kHostLevels - 1) : 0;
        HostGui& host = m_MenuScreens.hostWindow;
        host.SetUnlocked(uint8_t(reached + 1), creature ? int32_t(creature->m_HighestDifficulty) : 1);
        host.GetLevelButton(0).Select(false);
        // The host and join windows open only while the conversion window is closed.
        if (!menu.conversionWindow.IsOpen()) {
            host.SetOpenState(true);
            m_MenuScreens.joinWindow.SetOpenState(true);
        }
    }
    if (clicked(menu.backButton)) {  // 9
        closeMenus();
        menu.mainMenu.SetOpenState(true);
        RunMenuScript(*this, "main/enter.c", nullptr);
    }
    if (clicked(menu.newCharacterButton))  // 10
        openNewCharacter();
    const bool classNext = clicked(menu.classNextButton);  // 11
    const bool classPrevious = clicked(menu.classPreviousButton);
    if (classNext || classPrevious)
        SelectClass(m_NewCharacterScreen.selectedClass + (classNext ? 1 : -1), true, 0);
    const bool entered = m_NewCharacterScreen.nameInput.GetResult() == 1;  // 12
    // The input's result is reset, so a confirmed name acts only once.
    if (entered)
        m_NewCharacterScreen.nameInput.Reset(true);
    if ((clicked(menu.createButton) || entered) && !m_NewCharacterScreen.nameInput.GetText().IsEmpty()) {
        // Without a class there is nothing the character could be made of.
        CreatureObj_SF* classCreature = m_NewCharacterScreen.GetSelectedClass();
        PlayerSaveID created;
        // A character is made only from a selected class and a non-empty name. If creation fails,
        // the menu stays open.
        if (classCreature &&
            CreatePlayerSave(m_NewCharacterScreen.nameInput.GetText(), classCreature->m_CfgID, m_MultiplayerMenu, 0, created))
            SetGameState(*this);
    }
    if (clicked(menu.multiplayerButton))  // 13
        showList(true);
    if (clicked(menu.hostButton)) {  // 14
        HostGui& host = m_MenuScreens.hostWindow;
        const int32_t level = std::clamp(host.GetSelectedLevel(), 0, kHostLevels - 1);
        HostGui::HostSettings& settings = host.GetHostSettingsRecord();
        settings.serverName = host.GetServerName();
        settings.level = kHostLevelFiles[level];
        settings.port = GetServerPort();
        settings.levelProgressID = level;
        settings.difficulty = host.GetSelectedDifficulty();
        // The client connects only when the server process started. It waits s_HostConnectDelayMs,
        // then joins on the local address and the same port.
        if (StartDedicatedServer(settings.level, settings.difficulty, settings.serverName, m_HostSpawner)) {
            Platform::GetClock().Sleep(uint32_t(s_HostConnectDelayMs));  // the server opens its port
            int32_t reason = 0;
            if (ConnectToServer(kLocalHost, GetServerPort(), true, kConnectTimeout, &reason))
                SetGameState(*this);
            else
                menu.notice = wString(DisconnectReasonText(reason).c_str());
        }
    }
    // Read on every pass, whether or not join was clicked.
    const JoinGui::ServerAddress& server = m_MenuScreens.joinWindow.GetCurrentChoice();
    if (clicked(menu.joinButton) && !server.host.IsEmpty()) {  // 15
        // A server announcing 4 of 4 players shows the full message instead of connecting.
        if (server.maxPlayers == 0 || server.players < server.maxPlayers) {  // a typed address announced nothing
            int32_t reason = 0;
            if (ConnectToServer(server.host.c_str(), server.port, false, kConnectTimeout, &reason))
                SetGameState(*this);
            else
                menu.notice = wString(DisconnectReasonText(reason).c_str());
        } else {
            ShowMessage(kNoticeTime, "%s", "DB:net_max_players");
        }
    }
    if (clicked(menu.quitButton))  // 16
        menu.quitDialog.SetOpenState(!menu.quitDialog.IsOpen());
}

void SciFiGameCtrl::StartGameState()
{
    // Cleared here so the menus refill on their next pass.
    m_StartMenusFilled = false;  // the menus read the saves again when they come back
    DeleteInputCtrls();
    const bool notServer = !IsNetworkServer();
    AddInputCtrl(new SciFiInputCtrl(), kInputLocal);
    AddInputCtrl(new SciFiInputCtrl(), kInputAI);
    Log::Write("Inputs created");
    // -2 stays the slot for test character 2. A network client never loads a slot.
    int32_t slot = -2;
    const bool client = IsNetworkClient();
    if (!client) {
        switch (GetSettings().testChar) {
        case 1:
            SetSavegameBaseDir("save\\TestChar\\");
            SetPlayerName(wString(u"TestChar"));
            slot = -1;
            break;
        case 2: {
            SetPlayerName(wString(u"Avatar"));
            SetSavegameBaseDir("save\\Avatar\\");
            // The "save" parent is made first so that the Avatar folder can be created inside it.
            Platform::MakeDirectory(InGameFolder(String("save")).c_str());
            if (!Platform::MakeDirectory(InGameFolder(String("save\\Avatar")).c_str()))
                Log::Write("Can not create directory for TestChar=2 player");
            slot = -2;
            break;
        }
        default:
            slot = ChooseCharacterSaveSlot(IsMultiplayerGame(true));
            break;
        }
    }
    // Skills load on every kind of host, including a client, which loads no game.
    LoadSkills();
    if (!client)
        LoadGame(slot, 0, 0);
    // The HUD shows only where this process is not the network server.
    if (notServer)
        ShowHud();
    if (g_GuiManager)
        g_GuiManager->SetMouseEventCallback(OnGuiMouseEvent);
}
