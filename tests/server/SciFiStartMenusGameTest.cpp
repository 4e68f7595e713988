// The client's start menus on a copy of the sample game: the saved characters read from their
// "player.sv" files, browsing them with wrap-around and the menu's texts, the conversion element,
// the buttons of the menus in a pass (a new character, the host level, the new difficulty shown
// once) and the client's game start.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "base/File.h"
#include "engine/gui/DXC_GuiInputText.h"
#include "game/ctrl/StateManager.h"
#include "scifi/input/SciFiInputCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"

#include "support/LogCapture.h"
#include "support/SampleServerGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records the states entered; it never runs a loop.
class RecordingStates : public StateManager {
public:
    void EnterState(int32_t state) override { entered.push_back(state); }
    void LeaveState(int32_t state) override { (void)state; }
    std::vector<int32_t> entered;
};

class SciFiStartMenusGameTest : public SampleServerGame<SciFiGameCtrl> {
protected:
    void SetUp() override
    {
        Start();
        ctrl->SetStateManager(&states);
        SciFiGameCtrl::s_HostConnectDelayMs = 0;
    }
    void TearDown() override
    {
        ctrl->SetStateManager(nullptr);
        SciFiGameCtrl::s_HostConnectDelayMs = 200;
    }

    void Make(const char16_t* name, uint32_t id, bool multiplayer)
    {
        PlayerSaveID created;
        ASSERT_TRUE(ctrl->CreatePlayerSave(wString(name), String("ch_soldier"), multiplayer, id, created));
    }
    CreatureObj_SF* NewCreature()
    {
        return dynamic_cast<CreatureObj_SF*>(ctrl->CreateWorldObject("Hero", 100.0f, 100.0f, 0.0f, 0.0f));
    }
    std::string Info() { return String(ctrl->GetStartMenu().infoText.GetText()).c_str(); }

    RecordingStates states;
};

}  // namespace

TEST_F(SciFiStartMenusGameTest, SavedCharactersBrowseWithWrapAround)
{
    Make(u"Ann", 0xA, false);
    Make(u"Bob", 0xB, false);
    Make(u"Cid", 0xC, false);
    Make(u"Bob", 0xB, true);  // Bob has been converted
    dir.Write("save/Broken_1/player.sv", "\x13\x01");  // cut short: not listed
    LogCapture log;
    ctrl->RefreshCharacterLists();
    PlayerSaveIDList& single = ctrl->GetCharacterList(false);
    ASSERT_EQ(single.GetSize(), 3);
    EXPECT_EQ(ctrl->GetCharacterList(true).GetSize(), 1);
    EXPECT_EQ(log.Count("player.sv: file cut short"), 1);
    EXPECT_EQ(single.GetAt(0)->saveDirectory, String("save\\Ann_A\\"));

    const struct {
        int32_t index;
        bool multiplayer;
        int32_t selected;
        uint32_t id;
        bool conversionOffered;
    } cases[] = {
        {-1, false, 2, 0xC, true},
        {3, false, 0, 0xA, true},
        {1, false, 1, 0xB, false},  // has its multiplayer twin
        {-1, true, 0, 0xB, false},  // the multiplayer list never offers it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        PlayerSaveID_Creature* entry = ctrl->SelectSavedCharacter(c.index, c.multiplayer, false, 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(ctrl->GetSelectedCharacter(c.multiplayer), c.selected);
        EXPECT_EQ(entry->playerID, c.id);
        EXPECT_EQ(ctrl->GetCurrentPlayer().playerID, c.id);
        EXPECT_EQ(ctrl->GetStartMenu().conversionLink.IsOpen() != 0, c.conversionOffered);
    }
    // Without a creature: level 1, chapter 1, the lowest difficulty.
    ctrl->SelectSavedCharacter(0, false, false, 0);
    EXPECT_EQ(Info(), "DBErr:startMenu,playerInfo DBErr:startMenu,class_short_ch_soldier 1 1 DBErr:startMenu,difficulty0");
    EXPECT_EQ(String(ctrl->GetStartMenu().nameText.GetText()), String("Ann"));

    // With a creature: its highest difficulty, clamped, and the chapter of the script.
    CreatureObj_SF* creature = NewCreature();
    ASSERT_NE(creature, nullptr);
    single.GetAt(0)->creature = creature;
    // The chapter script answers by the level progress it is given.
    dir.Write("scripts/level_2_chapter.c",
              "if (obj[2] == 0) { return 3; }\nif (obj[2] == 1) { return 2.7; }\nreturn \"two\";\n");
    const struct {
        uint8_t difficulty;
        int8_t progress;
        const char* chapterAndDifficulty;
    } texts[] = {
        {0, 0, " 3 1 DBErr:startMenu,difficulty0"},
        {5, 1, " 2 1 DBErr:startMenu,difficulty2"},
        {2, 2, " 0 1 DBErr:startMenu,difficulty1"},  // a text is no chapter
    };
    creature->m_Level = 1;
    for (const auto& t : texts) {
        SCOPED_TRACE(t.progress);
        creature->m_LevelProgress = t.progress;
        creature->m_HighestDifficulty = t.difficulty;
        ctrl->SelectSavedCharacter(0, false, false, 0);
        EXPECT_NE(Info().find(t.chapterAndDifficulty), std::string::npos) << Info();
    }
    EXPECT_EQ(ctrl->GetCurrentPlayer().creature.Get(), creature);
    EXPECT_EQ(ctrl->SelectSavedCharacter(0, true, false, 0)->playerID, 0xBu);
    ctrl->GetCharacterList(true).DeleteAll();
    EXPECT_EQ(ctrl->SelectSavedCharacter(0, true, false, 0), nullptr);  // an empty list
}

// Each listed character comes with its creature from the character loader: filled from its
// newest save, or fresh of its class without one; a damaged save or a class the game data lacks
// lists the character without a creature. The menus' own player stays current while the lists
// are read, and the creatures of an earlier reading leave the world.
TEST_F(SciFiStartMenusGameTest, ListedCharactersComeWithTheirCreatures)
{
    auto* hero = dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar());
    ASSERT_NE(hero, nullptr);
    const int32_t freshPoints = hero->GetAdvancePoints();
    hero->SetPoints(freshPoints + 5, 0);
    {
        File file;
        ASSERT_TRUE(file.CreateInMemory(String(dir("hero.sv").c_str())));
        ctrl->WriteCharacterSave(file, *hero);
    }
    const std::vector<uint8_t> saved = TempDir::ReadAll(dir("hero.sv"));
    {
        File file;  // packed as the game packs it, ending after the format tag
        ASSERT_TRUE(file.CreateInMemory(String(dir("damaged.sv").c_str())));
        file.SetCompression(8);
        file.WriteInt16Value(275);
        file.WriteDouble(1.0);
        file.WriteWString(wString(u"tag"));
    }
    const std::vector<uint8_t> damaged = TempDir::ReadAll(dir("damaged.sv"));
    enum Save { kNone, kGood, kCut, kDamaged };
    const struct {
        const char16_t* name;
        uint32_t id;
        const char* classID;
        Save save;
        bool creature;
    } cases[] = {
        {u"Ann", 0xA, "Hero", kGood, true},
        {u"Bob", 0xB, "Hero", kNone, true},
        {u"Cid", 0xC, "Hero", kDamaged, false},
        {u"Dan", 0xD, "ch_nobody", kNone, false},
        {u"Eve", 0xE, "Hero", kCut, true},  // a container that does not unpack is no save
    };
    for (const auto& c : cases) {
        PlayerSaveID created;
        ASSERT_TRUE(ctrl->CreatePlayerSave(wString(c.name), String(c.classID), false, c.id, created));
        std::string folder = created.saveDirectory.c_str();  // "save\\Ann_A\\"
        std::replace(folder.begin(), folder.end(), '\\', '/');
        const std::string path = dir(folder + "save 1/character.sv");  // the first save slot
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (c.save == kGood)
            TempDir::WriteAll(path, saved);
        else if (c.save == kCut)
            TempDir::WriteAll(path, std::vector<uint8_t>(saved.begin(), saved.begin() + std::ptrdiff_t(saved.size() / 2)));
        else if (c.save == kDamaged)
            TempDir::WriteAll(path, damaged);
    }
    PlayerSaveID menuPlayer;
    menuPlayer.name = u"Menu";
    menuPlayer.saveDirectory = "save\\Menu_1\\";
    menuPlayer.characterConfigID = "Hero";
    ctrl->SetCurrentPlayer(menuPlayer);

    LogCapture log;
    ctrl->RefreshCharacterLists();
    EXPECT_EQ(log.Count("Corrupt file"), 1) << log.Text();
    EXPECT_EQ(ctrl->GetPlayerName(), wString(u"Menu"));
    EXPECT_EQ(ctrl->GetSavegameBaseDir(), String("save\\Menu_1\\"));
    EXPECT_EQ(ctrl->GetCurrentPlayer().saveDirectory, String("save\\Menu_1\\"));
    PlayerSaveIDList& list = ctrl->GetCharacterList(false);
    ASSERT_EQ(list.GetSize(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CreatureObj_SF* creature = list.GetAt(i)->creature.Get();
        ASSERT_EQ(creature != nullptr, cases[i].creature);
        if (!creature)
            continue;
        EXPECT_EQ(creature->m_CfgID, String("Hero"));
        EXPECT_EQ(creature->GetAdvancePoints(), cases[i].save == kGood ? freshPoints + 5 : freshPoints);
        EXPECT_TRUE(ctrl->GetWorld().HoldsObj(creature->m_ObjID, creature));
    }

    // Browsing makes the entry the current player as a whole: a hosted game sends its save.
    ctrl->SelectSavedCharacter(1, false, false, 0);
    EXPECT_EQ(ctrl->GetSavegameBaseDir(), list.GetAt(1)->saveDirectory);
    EXPECT_EQ(ctrl->GetPlayerName(), wString(u"Bob"));
    EXPECT_EQ(ctrl->GetCurrentPlayer().creature.Get(), list.GetAt(1)->creature.Get());

    SmartPtr<CreatureObj_SF> earlier = list.GetAt(0)->creature;
    ctrl->RefreshCharacterLists();
    EXPECT_EQ(earlier.Get(), nullptr);
    ASSERT_NE(list.GetAt(0)->creature.Get(), nullptr);
}

// The new-character screen offers one creature per character class of the game data, in their
// order; a class that names no world object or no creature is not offered. The selected class's
// name and description fill the information panel, which cannot be dragged.
TEST_F(SciFiStartMenusGameTest, TheClassesComeFromTheGameData)
{
    DynaMem<GameCtrl::MainCharacterProperty, 10>& characters = ctrl->GetMainCharacters();
    for (const char* name : {"Nobody", "Crate", "Hero"})
        characters.GetBySlot(characters.Add())->name = name;
    LogCapture log;
    NewCharacterGui& screen = ctrl->GetNewCharacterScreen();
    screen.selectedClass = 1;
    ctrl->FillClassList();
    ASSERT_EQ(screen.classes.GetSize(), 2);  // "Hero" of the sample game, then the one added
    EXPECT_EQ(log.Count("Class 'Nobody' not offered"), 1);
    EXPECT_EQ(log.Count("Class 'Crate' is no creature"), 1);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(screen.classes.GetAt(i)->Get()->m_CfgID, String("Hero"));
    EXPECT_EQ(screen.selectedClass, 1);  // kept: it still exists
    CharacterInfoGui& info = screen.characterInfo;
    EXPECT_EQ(String(info.title.GetText()), String("DBErr:startMenu,class_Hero"));
    EXPECT_EQ(String(info.text.GetText()), String("DBErr:startMenu,class_info_Hero"));
    EXPECT_EQ(String(info.GetName()), String("CharacterInfoGui"));
    EXPECT_EQ(info.GetDragMode(), DXC_GuiField::kDragNever);

    // Browsing wraps; a fresh reading replaces the creatures, which leave the world.
    ctrl->SelectClass(2, false, 0);
    EXPECT_EQ(screen.selectedClass, 0);
    SmartPtr<CreatureObj_SF> earlier = *screen.classes.GetAt(0);
    ctrl->FillClassList();
    EXPECT_EQ(earlier.Get(), nullptr);
    EXPECT_EQ(screen.classes.GetSize(), 2);
}

TEST_F(SciFiStartMenusGameTest, MenuPassButtons)
{
    StartMenuGui& menu = ctrl->GetStartMenu();
    NewCharacterGui& newCharacter = ctrl->GetNewCharacterScreen();

    // Enter with an empty name does nothing; with a name the character is made, of the class the
    // first pass offered from the game data, and the game starts.
    newCharacter.nameInput.OnChar(DXC_GuiInputText::kEnter, 1, 0);
    ctrl->UpdateStartMenus(0.02);
    CreatureObj_SF* soldier = newCharacter.GetSelectedClass();
    ASSERT_NE(soldier, nullptr);
    EXPECT_TRUE(states.entered.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "save"));
    EXPECT_EQ(newCharacter.nameInput.GetResult(), 0);  // the Enter was taken
    newCharacter.nameInput.SetText(wString(u"Dee"));
    newCharacter.nameInput.OnChar(DXC_GuiInputText::kEnter, 1, 0);
    ctrl->UpdateStartMenus(0.02);
    EXPECT_EQ(states.entered, std::vector<int32_t>{SciFiGameCtrl::kStateGame});
    EXPECT_EQ(ctrl->GetPlayerName(), wString(u"Dee"));
    EXPECT_EQ(ctrl->GetPlayerCharacterID(), soldier->m_CfgID);

    // The selected host level starts its level; none selected starts the first.
    std::vector<std::string> started;
    ctrl->SetHostSpawner([&](const std::string&, const std::vector<std::string>& arguments) {
        started.push_back(arguments.size() > 1 ? arguments[1] : std::string());
        return true;
    });
    HostGui& host = ctrl->GetHostWindow();
    for (int32_t index : {10, -1}) {  // the last level button, then none selected
        if (index >= 0)
            host.GetLevelButton(index).Select(false);
        else
            for (int32_t i = 0; i < HostGui::kLevels; ++i)
                host.GetLevelButton(i).SetState(0);
        menu.hostButton.Select(true);
        ctrl->UpdateStartMenus(0.02);
    }
    EXPECT_EQ(started, (std::vector<std::string>{"levels\\L11_AlienBL3\\L11_AlienBL3.cfg", "levels\\L1_Ship1\\L1_Ship1.cfg"}));
    EXPECT_EQ(states.entered.size(), 1u);  // nobody listened on the local port

    // A character whose level progress is -1 shows the new difficulty once; its progress is 0.
    dir.Write("levels/menu/scripts/newDifficultyUnlocked.c", "iTmp[5] = iTmp[5] + 1;");
    *ctrl->GetScriptTempInt(5) = 0;
    ctrl->RefreshCharacterLists();
    ASSERT_EQ(ctrl->GetCharacterList(false).GetSize(), 1);
    CreatureObj_SF* dee = NewCreature();
    ASSERT_NE(dee, nullptr);
    dee->m_LevelProgress = -1;
    ctrl->GetCharacterList(false).GetAt(0)->creature = dee;
    for (int32_t pass = 0; pass < 2; ++pass) {
        menu.singlePlayerButton.Select(true);
        ctrl->UpdateStartMenus(0.02);
    }
    EXPECT_EQ(*ctrl->GetScriptTempInt(5), 1);
    EXPECT_EQ(dee->m_LevelProgress, 0);
    EXPECT_TRUE(menu.characterSelection.IsOpen());
    EXPECT_FALSE(menu.browseNext.IsOpen());  // one character: nothing to browse

    // The start button makes the selection the current player and starts the game.
    menu.startButton.Select(true);
    ctrl->UpdateStartMenus(0.02);
    EXPECT_EQ(states.entered.size(), 2u);
    EXPECT_EQ(ctrl->GetCurrentPlayer().saveDirectory, ctrl->GetCharacterList(false).GetAt(0)->saveDirectory);
    // The quit button toggles its dialog.
    menu.quitButton.Select(true);
    ctrl->UpdateStartMenus(0.02);
    EXPECT_TRUE(menu.quitDialog.IsOpen());
}

// The client's entry into the game state: the two input controllers, "Inputs created", the skills
// and the game of the chosen save (here none: a new game's save slot -2).
TEST_F(SciFiStartMenusGameTest, ClientGameStartMakesTheInputs)
{
    LogCapture log;
    ctrl->StartGameState();
    EXPECT_EQ(log.Count("Inputs created"), 1);
    ASSERT_EQ(ctrl->GetNumInputCtrls(), 2);
    EXPECT_NE(dynamic_cast<SciFiInputCtrl*>(ctrl->GetInputCtrl(0)), nullptr);
    EXPECT_NE(ctrl->FindInputCtrlIndex(GameCtrl::kInputLocal), -1);
    EXPECT_NE(ctrl->FindInputCtrlIndex(GameCtrl::kInputAI), -1);
    EXPECT_TRUE(ctrl->IsHudShown());
}

// The multiplayer start prepares the host window from the character's level progress and highest
// difficulty and opens it beside the join window; the join button takes the join window's choice.
TEST_F(SciFiStartMenusGameTest, MultiplayerStartPreparesTheHostAndJoinWindows)
{
    Make(u"Ann", 0xA, true);
    ctrl->UpdateStartMenus(0.02);  // the first pass reads the lists; the creature below replaces the loaded one
    CreatureObj_SF* creature = NewCreature();
    ASSERT_NE(creature, nullptr);
    creature->m_LevelProgress = 4;
    creature->m_HighestDifficulty = 1;
    ASSERT_EQ(ctrl->GetCharacterList(true).GetSize(), 1);
    ctrl->GetCharacterList(true).GetAt(0)->creature = creature;
    StartMenuGui& menu = ctrl->GetStartMenu();
    menu.multiplayerButton.Select(true);
    ctrl->UpdateStartMenus(0.02);
    menu.multiplayerStartButton.Select(true);
    ctrl->UpdateStartMenus(0.02);
    HostGui& host = ctrl->GetHostWindow();
    JoinGui& join = ctrl->GetJoinWindow();
    EXPECT_TRUE(host.IsOpen());
    EXPECT_TRUE(join.IsOpen());
    EXPECT_EQ(host.GetLevelCount(), 5);
    EXPECT_EQ(host.GetDifficultyCount(), 1);
    EXPECT_TRUE(host.GetLevelButton(4).IsOpen());
    EXPECT_FALSE(host.GetLevelButton(5).IsOpen());
    EXPECT_EQ(host.GetSelectedLevel(), 0);

    // Nobody listens at the typed address: the game does not start and the reason shows.
    join.GetAddressInput().SetText(wString(u"127.0.0.1:1"));
    join.Render();  // the first frame's refresh finds no server and clears the choice
    join.Render();
    EXPECT_EQ(join.GetCurrentChoice().host, "127.0.0.1");
    EXPECT_EQ(join.GetCurrentChoice().port, 1);
    menu.joinButton.Select(true);
    ctrl->UpdateStartMenus(0.02);
    EXPECT_TRUE(states.entered.empty());
    EXPECT_FALSE(menu.notice.IsEmpty());
}
