// SciFiGameCtrl's side of the skill tree, the character sheet and the mini-map: on a client the
// three windows join the GUI and cannot be dragged; the server attaches none; the map values of a
// controller without a level place nothing.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "engine/gui/DXC_GuiManager.h"

#include <gtest/gtest.h>

TEST(SciFiGameCtrlCharacterWindowsTest, TheWindowsJoinAClientsGuiOnly)
{
    SciFiGameCtrl server;
    server.InitGuiFields();
    EXPECT_EQ(server.GetSkillTreeWindow().GetParent(), nullptr);

    SciFiGameCtrl client;
    DXC_GuiManager gui;
    client.InitGuiFields();
    DXC_GuiField* windows[] = {&client.GetSkillTreeWindow(), &client.GetCharacterWindow(), &client.GetMiniMapWindow()};
    for (DXC_GuiField* window : windows) {
        EXPECT_EQ(window->GetParent(), &gui.GetRoot());
        EXPECT_EQ(window->GetDragMode(), DXC_GuiField::kDragNever);
        EXPECT_FALSE(window->IsOpen());
    }
}

TEST(SciFiGameCtrlCharacterWindowsTest, NoLevelGivesNoMapScale)
{
    SciFiGameCtrl ctrl;
    ctrl.FillMapValues();
    D3DXVECTOR2 out;
    EXPECT_EQ(ctrl.GetMapScale(0), 0.0f);
    EXPECT_FALSE(ctrl.GetMiniMapWindow().WorldToMap(10.0f, 10.0f, out));
}
