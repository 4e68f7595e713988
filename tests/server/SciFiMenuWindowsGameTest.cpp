// The menu windows on the sample game, drawn by a client's GUI: the pause menu's buttons by the
// hero's life, the debug mode and the network, and what its clicks do to the game; the name labels
// over the sample's items and a press on a label reaching the world.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/StateManager.h"
#include "scifi/input/SciFiInputCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "world/WorldCtrl.h"

#include "support/DeviceGfx.h"
#include "support/SampleServerGame.h"
#include "support/TenPixelFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the presses that windows pass to the world, which then gets them as always.
class MenuWindowsTestCtrl : public SciFiGameCtrl {
public:
    void OnWorldClick(int32_t button, int32_t x, int32_t y) override
    {
        ++worldClicks;
        SciFiGameCtrl::OnWorldClick(button, x, y);
    }
    int32_t worldClicks = 0;
};

// The states the menu asks for; no loop runs.
class MenuWindowsStates : public StateManager {
public:
    void EnterState(int32_t state) override { entered.push_back(state); }
    void LeaveState(int32_t state) override { (void)state; }
    std::vector<int32_t> entered;
};

class SciFiMenuWindowsGameTest : public SampleServerGame<MenuWindowsTestCtrl> {
protected:
    void SetUp() override
    {
        Start();
        hero = dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar());
        ASSERT_NE(hero, nullptr);
        ctrl->SetStateManager(&states);
        client = std::make_unique<DeviceGfx>();
        gui = std::make_unique<DXC_GuiManager>(&client->Gfx());
        client->Gfx().BeginScene();  // the client draws its GUI inside a scene
        MakeTenPixelFont(client->Gfx(), font);
        gui->SetDefaultFont(&font, 0xFFFFFFFFu);
        for (DXC_GuiField* window : {static_cast<DXC_GuiField*>(&ctrl->GetPauseMenu()),
                                     static_cast<DXC_GuiField*>(&ctrl->GetOptionsWindow()),
                                     static_cast<DXC_GuiField*>(&ctrl->GetHelpWindow())})
            gui->AddWindow(window);
    }
    void TearDown() override
    {
        ctrl->SetStateManager(nullptr);
        gui.reset();
        font.Release();  // its texture is the device's
        client.reset();
        g_Gfx = &gfx.gfx;
    }
    // A game frame of the server's loop (which draws nothing), then the client's GUI frame.
    void Frame()
    {
        g_Gfx = &gfx.gfx;
        DedicatedServer::RunFrames(*ctrl, 1);
        g_Gfx = &client->Gfx();
        gui->Render(true, true);
    }
    // The open states of resume, the close button, load, restart, options and help.
    std::string OpenButtons()
    {
        PauseMenuGui& menu = ctrl->GetPauseMenu();
        std::string open;
        for (DXC_GuiField* field :
             {static_cast<DXC_GuiField*>(&menu.GetButton(PauseMenuGui::kResume)),
              static_cast<DXC_GuiField*>(&menu.GetCloseButton()),
              static_cast<DXC_GuiField*>(&menu.GetButton(PauseMenuGui::kLoad)),
              static_cast<DXC_GuiField*>(&menu.GetButton(PauseMenuGui::kRestart)),
              static_cast<DXC_GuiField*>(&menu.GetButton(PauseMenuGui::kOptions)),
              static_cast<DXC_GuiField*>(&menu.GetButton(PauseMenuGui::kHelp))})
            open += field->IsOpen() ? '1' : '0';
        return open;
    }
    void Click(int32_t which)
    {
        ctrl->GetPauseMenu().GetButton(which).Select(true);
        Frame();
    }
    void OpenMenu()
    {
        if (!ctrl->GetPauseMenu().IsOpen())
            ctrl->TogglePauseMenu();
        ASSERT_TRUE(ctrl->GetPauseMenu().IsOpen());
        ASSERT_EQ(ctrl->GetPauseFlag(), 1);
    }

    CreatureObj_SF* hero = nullptr;
    MenuWindowsStates states;
    std::unique_ptr<DeviceGfx> client;
    std::unique_ptr<DXC_GuiManager> gui;
    DXC_Font font;
};

}  // namespace

TEST_F(SciFiMenuWindowsGameTest, PauseMenuButtonsFollowTheGame)
{
    OpenMenu();
    const struct {
        const char* setting;
        bool dead;
        int32_t debug;
        bool multiplayer;
        int32_t connection;
        const char* open;  // resume, close, load, restart, options, help
    } cases[] = {
        {"alive", false, 0, false, 0, "111111"},
        {"dead", true, 0, false, 0, "001111"},
        {"dead in debug mode", true, 1, false, 0, "111111"},
        {"network game", false, 0, true, 0, "111011"},
        {"level transfer", true, 0, false, 5, "110000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        hero->m_Dead = c.dead ? 1 : 0;
        ctrl->SetDebugMode(c.debug);
        ctrl->SetMultiplayerGame(c.multiplayer);
        ctrl->SetConnectionState(c.connection);
        Frame();
        EXPECT_EQ(OpenButtons(), c.open);
    }
    hero->m_Dead = 0;
    ctrl->SetDebugMode(0);
    ctrl->SetMultiplayerGame(false);

    // During a transfer only resume, end game and quit are read: the others keep their clicks.
    ctrl->GetPauseMenu().GetButton(PauseMenuGui::kOptions).Select(true);
    ctrl->GetPauseMenu().GetButton(PauseMenuGui::kLoad).Select(true);
    Click(PauseMenuGui::kResume);
    EXPECT_FALSE(ctrl->GetPauseMenu().IsOpen());
    EXPECT_EQ(ctrl->GetPauseFlag(), 0);  // one toggle of the menu and the pause
    EXPECT_FALSE(ctrl->GetOptionsWindow().IsOpen());
    EXPECT_EQ(ctrl->GetPauseMenu().GetButton(PauseMenuGui::kLoad).GetClicks(true), 1);
    EXPECT_EQ(ctrl->GetPauseMenu().GetButton(PauseMenuGui::kOptions).GetClicks(true), 1);
    ctrl->SetConnectionState(0);
}

TEST_F(SciFiMenuWindowsGameTest, PauseMenuClicksActThroughTheController)
{
    // The close button resumes as the resume button does.
    OpenMenu();
    ctrl->GetPauseMenu().GetCloseButton().Select(true);
    Frame();
    EXPECT_FALSE(ctrl->GetPauseMenu().IsOpen());
    EXPECT_EQ(ctrl->GetPauseFlag(), 0);

    // Options open over the menu; the pause key then closes only them.
    OpenMenu();
    Click(PauseMenuGui::kOptions);
    EXPECT_TRUE(ctrl->GetOptionsWindow().IsOpen());
    ctrl->TogglePauseMenu();
    EXPECT_FALSE(ctrl->GetOptionsWindow().IsOpen());
    EXPECT_TRUE(ctrl->GetPauseMenu().IsOpen());

    // Help replaces the menu; the game stays paused while it is open.
    Click(PauseMenuGui::kHelp);
    EXPECT_FALSE(ctrl->GetPauseMenu().IsOpen());
    EXPECT_TRUE(ctrl->GetHelpWindow().IsOpen());
    EXPECT_EQ(ctrl->GetPauseFlag(), 1);
    ctrl->ToggleHelp();
    EXPECT_EQ(ctrl->GetPauseFlag(), 0);

    // Load with no save leaves everything as it was; restart without one restarts the level
    // through the game's event and resumes.
    OpenMenu();
    Click(PauseMenuGui::kLoad);
    EXPECT_TRUE(ctrl->GetPauseMenu().IsOpen());
    Click(PauseMenuGui::kRestart);
    EXPECT_FALSE(ctrl->GetPauseMenu().IsOpen());
    EXPECT_EQ(ctrl->GetPauseFlag(), 0);

    // End game and quit go to their states.
    OpenMenu();
    Click(PauseMenuGui::kEndGame);
    EXPECT_EQ(states.entered, std::vector<int32_t>{PauseMenuGui::kStateEndOfGame});
    EXPECT_EQ(ctrl->GetPauseFlag(), 0);
    Click(PauseMenuGui::kQuit);
    EXPECT_EQ(states.GetState(), StateManager::kStateQuit);  // stored, never entered
}

TEST_F(SciFiMenuWindowsGameTest, LabelsNameTheSampleItems)
{
    const auto lay = [&](const char* desc, int32_t count) {
        ItemBase* item = ctrl->ItemFromName(desc, false);
        EXPECT_NE(item, nullptr);
        item->m_Count = count;
        hero->CreateInventory(4);
        EXPECT_GE(hero->m_Inventory->AddItem(item), 0);
        return ctrl->GetWorld().GetObjNoCheck(ctrl->DropItem(item, 0.0f, hero), false);
    };
    WorldElem* medkits = lay("Medkit", 5);
    WorldElem* gold = lay("Gold Coins", 1);
    ASSERT_TRUE(medkits && gold);
    const auto plateOf = [&](WorldElem* element) -> ObjectNameGui* {
        for (int32_t i = 0; i < ctrl->GetNamePlateCount(); ++i)
            if (ctrl->GetNamePlate(i)->IsOpen() && ctrl->GetNamePlate(i)->GetObject() == element)
                return ctrl->GetNamePlate(i);
        return nullptr;
    };
    const auto lastLine = [](ObjectNameGui* plate) {
        const std::string line = String(plate->GetLine(plate->GetNumLines() - 1)).c_str();
        return line.substr(std::min(line.size(), size_t(8)));  // after the tier's colour code
    };
    ctrl->ShowNamePlate(medkits);
    ctrl->ShowNamePlate(gold);
    ObjectNameGui* medkitPlate = plateOf(medkits);
    ObjectNameGui* goldPlate = plateOf(gold);
    ASSERT_TRUE(medkitPlate && goldPlate);
    EXPECT_EQ(lastLine(medkitPlate), "5 Medkit");
    EXPECT_EQ(lastLine(goldPlate).substr(0, 2), "1 ");  // gold shows its count even for one

    // A press on the label acts on the item as a press on the world would.
    ctrl->SetPointedElement(nullptr);
    medkitPlate->OnMouse(ctrl->GetMoveButton(), DXC_GuiField::kMousePressed, 2, 2);
    EXPECT_EQ(ctrl->worldClicks, 1);
    EXPECT_EQ(ctrl->GetPointedElement(), medkits);
}
