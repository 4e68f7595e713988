// Item slots and inventory grids on the sample game, with a client's GUI over the running game: a
// press picks an item up onto the cursor (the cursor inventory and the drag record "EquipmentItem")
// and a later press puts it down, stacks, sells or buys it, pays for it, socketing it or scrapping
// it; the merchant deleted while its item is carried cancels the drag.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "engine/gui/DXC_GuiManager.h"
#include "game/gui/InventoryGui.h"
#include "game/gui/ItemHolderGui.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "scifi/objects/Item_SF.h"
#include "world/ItemDragRecord.h"
#include "world/WorldCtrl.h"

#include "support/GuiScreen.h"
#include "support/SampleServerGame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class SoundRecordingCtrl : public SciFiGameCtrl {
public:
    void PlayWorldSound(const char* name) override
    {
        sounds.push_back(name);
        SciFiGameCtrl::PlayWorldSound(name);
    }
    bool Played(const char* name) const
    {
        for (const std::string& sound : sounds)
            if (sound == name)
                return true;
        return false;
    }
    std::vector<std::string> sounds;
};

constexpr int32_t kCell = 40;  // both grids: 8 x 6 cells of 40 pixels
constexpr int32_t kStockLeft = 320;

class InventoryGuiGameTest : public SampleServerGame<SoundRecordingCtrl> {
protected:
    void SetUp() override
    {
        std::ofstream(dir.Path() / "cfg" / "treasure.cfg", std::ios::app)
            << "#Scrapping\ndesc = \"Scrapping\"\nTreasureGold = 0, 0\n" << scrapEntry << "\n";
        std::ofstream(dir.Path() / "cfg" / "items.cfg", std::ios::app)
            << "#it_scrap\ndesc = \"it_scrap\"\nimg = \"items\\scrap.dds\"\nvalue = 5\ndimX = 1\ndimY = 1\nTreasureProb = 0\n";
        Start();
        hero = dynamic_cast<CreatureObj_SF*>(ctrl->GetMainChar());
        ASSERT_NE(hero, nullptr);
        const D3DXVECTOR3 at = hero->GetAbsPos3D();
        merchant = dynamic_cast<CreatureObj_SF*>(ctrl->CreateWorldObject("Drone", at.x + 300.0f, at.y, 0.0f, 0.0f));
        ASSERT_NE(merchant, nullptr);
        hero->CreateGridInventory(8, 6);
        merchant->CreateGridInventory(8, 6);
        screen = std::make_unique<GuiScreen>();
        screen->device.Gfx().CreateTexture(&icon, kCell, kCell, 4, -1, 1);
        own.SetInventory(hero->m_Inventory);
        stock.SetInventory(merchant->m_Inventory);
        stock.SetTradeMode(ItemDragBase::kMerchantStock);
        own.SetRect(0, 0, 8 * kCell, 6 * kCell);
        stock.SetRect(kStockLeft, 0, kStockLeft + 8 * kCell, 6 * kCell);
        for (InventoryGui* grid : {&own, &stock}) {
            screen->manager.AddWindow(grid);
            grid->SetOpenState(true);
        }
    }
    void TearDown() override
    {
        ItemDragBase::s_ScrapMode = 0;
        ctrl->DropDraggedObject();
        own.SetOpenState(false);
        stock.SetOpenState(false);
        icon.Release();  // the stand-in device counts its textures when it goes
        screen.reset();
        g_Gfx = &gfx.gfx;
    }

    Item_SF* NewItem(const char* desc, int16_t type, int8_t width, int8_t height, float value)
    {
        auto* item = new Item_SF;
        item->m_Desc = desc;
        item->m_EquipmentType = type;
        item->m_DimX = width;
        item->m_DimY = height;
        item->m_Value.SetValue(value);
        item->m_Picture = &icon;
        return item;
    }
    // Into the inventory at the cell; the item belongs to it then.
    static Item_SF* Put(Inventory& inventory, Item_SF* item, int32_t column, int32_t row)
    {
        EXPECT_GE(inventory.AddItem(item), 0);
        item->m_GridPos = inventory.GetGridIndex(column, row);
        return item;
    }
    void Frame()
    {
        time += 0.5;
        screen->manager.SetFixedTime(time);
        screen->manager.Render(true, true);
    }
    // A press and release of the button at the screen point, in one frame.
    void Press(int32_t x, int32_t y, int32_t button = 0)
    {
        ctrl->sounds.clear();
        screen->manager.SetMousePos(x, y);
        screen->manager.QueueButtonEvent(button, 0);
        screen->manager.QueueButtonEvent(button, 1);
        Frame();
    }
    static int32_t Centre(int32_t cell) { return cell * kCell + kCell / 2; }
    const ItemDragRecord* Record() const
    {
        return static_cast<const ItemDragRecord*>(screen->manager.GetDragObject());
    }

    const char* scrapEntry = "\"it_scrap\" 1";
    CreatureObj_SF* hero = nullptr;
    CreatureObj_SF* merchant = nullptr;
    std::unique_ptr<GuiScreen> screen;
    DXC_Texture icon;
    InventoryGui own;
    InventoryGui stock;
    double time = 1.0;
};

}  // namespace

TEST_F(InventoryGuiGameTest, APressCarriesTheItemAndAnotherPutsItDown)
{
    Item_SF* card = Put(*hero->m_Inventory, NewItem("Power Cell", 200, 1, 1, 15.0f), 2, 1);
    Press(Centre(2), Centre(1));
    EXPECT_EQ(hero->m_Inventory->FindItem(card), -1);
    EXPECT_EQ(ctrl->GetDragHolder().GetItem(0), card);
    EXPECT_STREQ(screen->manager.GetDragObjectName(), "EquipmentItem");
    EXPECT_EQ(GetCarriedItem(), card);
    ASSERT_NE(Record(), nullptr);
    EXPECT_EQ(Record()->source.Get(), hero);
    EXPECT_EQ(Record()->tradeMode, 0);
    EXPECT_TRUE(ctrl->Played("gui_take_objects_inventory"));
    DXC_GuiTexField* dragIcon = screen->manager.GetDragIcon();
    ASSERT_NE(dragIcon, nullptr);
    int32_t l, t, r, b;
    dragIcon->GetAbsRect(l, t, r, b);
    EXPECT_EQ((l + r) / 2, Centre(2));  // the icon centred on the mouse
    EXPECT_EQ((t + b) / 2, Centre(1));

    Press(Centre(5), Centre(3));
    EXPECT_GE(hero->m_Inventory->FindItem(card), 0);
    EXPECT_EQ(card->m_GridPos, hero->m_Inventory->GetGridIndex(5, 3));
    EXPECT_EQ(ctrl->GetDragHolder().GetCount(), 0);
    EXPECT_EQ(screen->manager.GetDragObject(), nullptr);
    EXPECT_EQ(GetCarriedItem(), nullptr);

    // A 2 x 2 item dropped on the corner of four free cells takes exactly those cells.
    Item_SF* helmet = Put(*hero->m_Inventory, NewItem("Combat Helmet", 1, 2, 2, 40.0f), 0, 4);
    Press(Centre(0), Centre(4));
    ASSERT_EQ(GetCarriedItem(), helmet);
    Press(3 * kCell, 2 * kCell);
    EXPECT_EQ(helmet->m_GridPos, hero->m_Inventory->GetGridIndex(2, 1));

    // Over two different items the drop does nothing; a cell the grid refuses is "GuiError".
    Press(Centre(2), Centre(1));
    ASSERT_EQ(GetCarriedItem(), helmet);
    Put(*hero->m_Inventory, NewItem("Medkit", 102, 1, 1, 10.0f), 0, 0);
    Put(*hero->m_Inventory, NewItem("Medkit2", 103, 1, 1, 10.0f), 1, 0);
    Press(kCell, kCell);
    EXPECT_EQ(GetCarriedItem(), helmet);
    EXPECT_TRUE(ctrl->sounds.empty());
    hero->m_Inventory->SetCellFilter(&SciFiGameCtrl::IsReservedGridCell);
    Press(Centre(7), Centre(5));
    EXPECT_EQ(GetCarriedItem(), helmet);
    EXPECT_TRUE(ctrl->Played("GuiError"));
}

TEST_F(InventoryGuiGameTest, BuyingAndSellingPayTheTradePrice)
{
    hero->AddGold(100);
    merchant->AddGold(1000);
    Item_SF* ware = Put(*merchant->m_Inventory, NewItem("Power Cell", 200, 1, 1, 15.0f), 0, 0);

    // Buying: the stock keeps its item, the copy costs the hero the full price.
    Press(kStockLeft + Centre(0), Centre(0));
    ItemBase* copy = GetCarriedItem();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, ware);
    EXPECT_GE(merchant->m_Inventory->FindItem(ware), 0);
    EXPECT_EQ(Record()->source.Get(), merchant);
    EXPECT_EQ(own.GetTradePrice(copy, 1, merchant, -1), 15);
    Press(Centre(3), Centre(3));
    EXPECT_GE(hero->m_Inventory->FindItem(copy), 0);
    EXPECT_EQ(hero->GetGold(), 85);
    EXPECT_EQ(merchant->GetGold(), 1000);  // a merchant's stock is not paid into
    EXPECT_TRUE(ctrl->Played("gui_trading_money"));

    // A hero who cannot afford it: "GuiError", the copy is gone and nothing moves.
    Put(*merchant->m_Inventory, NewItem("Body Armour", 2, 2, 3, 500.0f), 2, 0);
    const int32_t heroItems = hero->m_Inventory->GetCount();
    Press(kStockLeft + Centre(2), Centre(0));
    ASSERT_NE(GetCarriedItem(), nullptr);
    Press(Centre(6), Centre(1));
    EXPECT_TRUE(ctrl->Played("GuiError"));
    EXPECT_EQ(GetCarriedItem(), nullptr);
    EXPECT_EQ(hero->m_Inventory->GetCount(), heroItems);
    EXPECT_EQ(hero->GetGold(), 85);

    // Selling a stack of 5 without Shift sells one unit at the seller's factor; with Shift the rest.
    hero->m_Stats.tradeRate = 0.5f;
    Item_SF* kits = Put(*hero->m_Inventory, NewItem("Medkit", 102, 1, 1, 9.0f), 7, 5);
    kits->m_Pile = 5;
    kits->m_Count = 5;
    Press(Centre(7), Centre(5));
    ASSERT_EQ(GetCarriedItem(), kits);
    EXPECT_EQ(stock.GetTradePrice(kits, 0, hero, 1), 5);  // ceil(9 x 0.5)
    Press(kStockLeft + Centre(5), Centre(5));
    EXPECT_EQ(hero->GetGold(), 90);
    EXPECT_EQ(GetCarriedItem(), kits);
    EXPECT_EQ(kits->m_Count, 4);
    screen->keys.SetKeyDown(InputState::kLeftShift, true);
    Press(kStockLeft + Centre(5), Centre(5));
    screen->keys.SetKeyDown(InputState::kLeftShift, false);
    EXPECT_EQ(hero->GetGold(), 110);
    EXPECT_EQ(GetCarriedItem(), nullptr);
    EXPECT_EQ(ctrl->GetDragHolder().GetCount(), 0);
}

TEST_F(InventoryGuiGameTest, SocketItemsGoIntoAFreeSocketOfTheTarget)
{
    hero->m_Level = 5;
    const auto newRifle = [&] {
        Item_SF* rifle = NewItem("Pulse Rifle", 0, 1, 3, 250.0f);
        ItemAbility sockets;
        sockets.type = Item_SF::kSocketAbility;
        sockets.subtype = 2;
        rifle->AddAbility(sockets, false);
        return rifle;
    };
    // In a grid: the socket item dropped on the rifle goes into its socket.
    Item_SF* rifle = Put(*hero->m_Inventory, newRifle(), 4, 0);
    Put(*hero->m_Inventory, NewItem("Power Cell", 200, 1, 1, 15.0f), 0, 0);
    Press(Centre(0), Centre(0));
    ASSERT_NE(GetCarriedItem(), nullptr);
    Press(Centre(4), Centre(1));
    ASSERT_EQ(rifle->GetSocketedNames().GetSize(), 1);
    EXPECT_EQ(*rifle->GetSocketedNames().GetAt(0), "Power Cell");
    EXPECT_EQ(GetCarriedItem(), nullptr);
    EXPECT_EQ(screen->manager.GetDragObject(), nullptr);

    // On an equipped weapon's slot: inserted, not swapped.
    ItemHolderGui slot;
    Inventory& weaponSlot = *hero->GetEquipmentInventory(0);
    weaponSlot.Clear(true);
    Item_SF* equipped = newRifle();
    equipped->m_DimX = 3;  // the weapon slot's grid is 3 x 2
    equipped->m_DimY = 2;
    ASSERT_GE(weaponSlot.AddItem(equipped), 0);
    slot.SetInventory(&weaponSlot);
    slot.SetSlotType(0);
    slot.SetRect(0, 300, 80, 420);
    screen->manager.AddWindow(&slot);
    slot.SetOpenState(true);
    Put(*hero->m_Inventory, NewItem("Power Cell", 200, 1, 1, 15.0f), 0, 0);
    Press(Centre(0), Centre(0));
    Press(40, 360);
    EXPECT_EQ(weaponSlot.GetItem(0), equipped);
    EXPECT_EQ(equipped->GetSocketedNames().GetSize(), 1);
    EXPECT_EQ(GetCarriedItem(), nullptr);
    slot.SetOpenState(false);

    // The overlay picture by footprint and socket count.
    for (int32_t i = 0; i < SciFiGameCtrl::kSocketPictures; ++i)
        screen->device.Gfx().CreateTexture(&ctrl->GetSocketPicture(i), 8, 8, 4, -1, 1);
    const struct {
        int8_t width, height;
        int32_t sockets, picture;
    } overlays[] = {{2, 2, 1, 0}, {2, 2, 2, 1}, {2, 3, 3, 4}, {2, 3, 9, 4}, {3, 2, 1, 5}, {3, 2, 2, 6}};
    hero->m_Inventory->Clear(true);
    for (const auto& c : overlays) {
        SCOPED_TRACE(c.picture);
        Item_SF* item = Put(*hero->m_Inventory, NewItem("Armour", 2, c.width, c.height, 1.0f), 0, 0);
        ItemAbility sockets;
        sockets.type = Item_SF::kSocketAbility;
        sockets.subtype = c.sockets;
        item->AddAbility(sockets, false);
        own.DrawItem(item, 10, 20, 90, 140, false, true, 255);
        const std::array<int32_t, 4> drawn = LastQuadRect(ctrl->GetSocketPicture(c.picture));
        EXPECT_EQ(drawn, (std::array<int32_t, 4>{10, 20, 90, 140}));
        for (int32_t i = 0; i < SciFiGameCtrl::kSocketPictures; ++i)
            ctrl->GetSocketPicture(i).Release();
        for (int32_t i = 0; i < SciFiGameCtrl::kSocketPictures; ++i)
            screen->device.Gfx().CreateTexture(&ctrl->GetSocketPicture(i), 8, 8, 4, -1, 1);
        hero->m_Inventory->Clear(true);
    }
    for (int32_t i = 0; i < SciFiGameCtrl::kSocketPictures; ++i)
        ctrl->GetSocketPicture(i).Release();
}

TEST_F(InventoryGuiGameTest, ScrapModeTurnsEquipmentIntoLoot)
{
    Item_SF* rifle = Put(*hero->m_Inventory, NewItem("Pulse Rifle", 0, 1, 3, 250.0f), 3, 2);
    SmartPtr<ItemBase> scrapped(rifle);
    ItemDragBase::s_ScrapMode = 1;
    Press(Centre(3), Centre(3));
    EXPECT_EQ(scrapped.Get(), nullptr);
    EXPECT_TRUE(ctrl->Played("gui_scrap_object"));
    EXPECT_EQ(ItemDragBase::s_ScrapMode, 0);
    EXPECT_EQ(GetCarriedItem(), nullptr);
    const int32_t slot = hero->m_Inventory->FindItemByName("it_scrap");
    ASSERT_GE(slot, 0);
    EXPECT_FLOAT_EQ(dynamic_cast<ItemBase*>(hero->m_Inventory->GetItemBySlot(slot))->m_Value.GetRawValue(),
                    5.0f + 225.0f);  // 0.9 of the scrapped item's value, truncated

    // A potion is no equipment: picked up as always, and the mode ends.
    Item_SF* kit = Put(*hero->m_Inventory, NewItem("Medkit", 102, 1, 1, 9.0f), 6, 0);
    ItemDragBase::s_ScrapMode = 1;
    Press(Centre(6), Centre(0));
    EXPECT_EQ(GetCarriedItem(), kit);
    EXPECT_EQ(ItemDragBase::s_ScrapMode, 0);
}

namespace {

// A scrapping list that creates nothing: gold is no item.
class InventoryGuiNoLootGameTest : public InventoryGuiGameTest {
protected:
    void SetUp() override
    {
        scrapEntry = "\"gold\" 1";
        InventoryGuiGameTest::SetUp();
    }
};

}  // namespace

TEST_F(InventoryGuiNoLootGameTest, ScrappingThatCreatesNothingPutsTheItemBack)
{
    Item_SF* helmet = Put(*hero->m_Inventory, NewItem("Combat Helmet", 1, 2, 2, 40.0f), 4, 2);
    ItemDragBase::s_ScrapMode = 1;
    Press(Centre(4), Centre(2));
    EXPECT_TRUE(ctrl->Played("gui_scrap_object"));
    EXPECT_GE(hero->m_Inventory->FindItem(helmet), 0);
    EXPECT_EQ(helmet->m_GridPos, hero->m_Inventory->GetGridIndex(4, 2));
}

TEST_F(InventoryGuiGameTest, DeletingTheMerchantCancelsTheDragOfItsItem)
{
    Put(*merchant->m_Inventory, NewItem("Power Cell", 200, 1, 1, 15.0f), 0, 0);
    Press(kStockLeft + Centre(0), Centre(0));
    ASSERT_NE(GetCarriedItem(), nullptr);
    ctrl->GetWorld().DelObj(merchant->m_ObjID, 0);
    merchant = nullptr;
    EXPECT_EQ(screen->manager.GetDragObject(), nullptr);
    EXPECT_EQ(ctrl->GetDragHolder().GetCount(), 0);
    const int32_t items = hero->m_Inventory->GetCount();
    Press(Centre(1), Centre(1));  // nothing is carried, nothing is paid for
    EXPECT_EQ(hero->m_Inventory->GetCount(), items);
    Frame();
}

TEST_F(InventoryGuiGameTest, MoneyIsNeverDrawnInAGrid)
{
    hero->AddGold(50);
    for (int32_t i = 0; i < hero->m_Inventory->GetCount(); ++i)
        dynamic_cast<ItemBase*>(hero->m_Inventory->GetItem(i))->m_Picture = &icon;
    Frame();
    EXPECT_EQ(LastQuadRect(icon), (std::array<int32_t, 4>{}));
    Put(*hero->m_Inventory, NewItem("Medkit", 102, 1, 1, 9.0f), 1, 1);
    Frame();
    EXPECT_EQ(LastQuadRect(icon), (std::array<int32_t, 4>{kCell, kCell, 2 * kCell, 2 * kCell}));
}
