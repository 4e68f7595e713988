// ItemInfoGui: the box's data (a new item forgets the owner, a destroyed item leaves it), the text
// functions (ability colours, bonus percentages, tier colours) and the item text with its words
// from a database of the test's, and the box's size from the text.
#include "game/gui/ItemInfoGui.h"

#include "base/GameOptions.h"
#include "base/LocalText.h"
#include "engine/gfx/DXC_Font.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/ctrl/SciFiRules.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "scifi/objects/ItemAbilityType.h"
#include "scifi/objects/Item_SF.h"
#include "world/WorldCtrl.h"

#include "support/GuiScreen.h"
#include "support/LogCapture.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/TenPixelFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test gets a localisation database written into its own temporary directory, a controller
// whose main character is level 1 and class 1, and a reset of the global tier colours and armour
// display factor afterwards, so one test's settings never reach the next.
class ItemInfoGuiTest : public ::testing::Test {
protected:
    ItemInfoGuiTest()
    {
        const std::string db = dir / "localisation.db";
        // The expected item lines come from these rows: Gui gives the ability, attribute and class
        // labels, ItemType gives the type word for each "DB:" equipment name, and Items gives the
        // display name and the info text, here for both the "DB:" and the plain id.
        WriteSqliteFile(db, "CREATE TABLE Gui (id TEXT, name TEXT, content TEXT);"
                            "INSERT INTO Gui VALUES ('itemabil', 'damage0', 'Damage'), ('itemabil', 'requireslevel',"
                            " 'Level'), ('itemabil', 'cost', 'Cost'), ('itemabil', 'hitpoints', 'Hitpoints'),"
                            " ('itemabil', 'movementspeed', 'Speed'), ('charattrib', 'armour', 'Armour'),"
                            " ('startMenu', 'class_short_ch_Pyro', 'Pyro');"
                            "CREATE TABLE ItemType (id TEXT, content TEXT);"
                            "INSERT INTO ItemType VALUES ('DB:weapon', 'Weapon'), ('DB:head', 'Helmet'),"
                            " ('DB:_NA', 'Unknown');"
                            "CREATE TABLE Items (id TEXT, content TEXT, info TEXT);"
                            "INSERT INTO Items VALUES ('DB:Rifle', 'Pulse Rifle', 'A trusty rifle.'),"
                            " ('Rifle', 'Pulse Rifle', ''), ('DB:Cap', 'Cap', ''), ('Cap', 'Cap', '');");
        // The file must be complete before it is opened; the destructor closes it again.
        LocalText::Get().Open(db.c_str());
        // CreateCreature's result is cast to the game's creature type, and the cast gives null for
        // any other type; the main character's level and class decide how the requirement lines of
        // the item text are coloured.
        hero = dynamic_cast<CreatureObj_SF*>(ctrl.CreateCreature());
        ctrl.GetWorld().AddObj(hero, 0, false);
        ctrl.SetMainCharReference(hero);
        hero->m_Level = 1;
        hero->m_Stats.characterClass = 1;
    }
    ~ItemInfoGuiTest() override
    {
        // Both globals are changed by the tests below, so they are put back to a default rules
        // object and a factor of 1.
        LocalText::Get().Close();
        g_SciFiRules = SciFiRules();
        g_Options.attributeDisplayFactorArmour = 1.0f;
    }
    // The last argument ends up in the ability's level field.
    static void AddAbility(ItemBase& item, int32_t type, int32_t subtype, float value, int16_t abilityClass)
    {
        ItemAbility ability;
        ability.type = type;
        ability.subtype = subtype;
        ability.value = value;
        ability.level = abilityClass;
        item.AddAbility(ability, false);
    }
    // BuildText fills the box's lines; they come back as narrow strings so that whole texts
    // compare with one check, and the offsets are not used.
    std::vector<std::string> Lines(ItemInfoGui& box)
    {
        int32_t offset[2];
        box.BuildText(offset);
        std::vector<std::string> lines;
        for (const wString& line : box.GetLines())
            lines.push_back(line.ToNarrow().c_str());
        return lines;
    }

    TempDir dir;
    SciFiGameCtrl ctrl;
    CreatureObj_SF* hero = nullptr;
};

}  // namespace

TEST_F(ItemInfoGuiTest, TextFunctions)
{
    const struct {
        float fraction;
        const char* text;
    } percents[] = {{0.15f, "+15"}, {-0.2f, "-20"}, {0.004f, "+0.4"}, {0.0f, "+0.0"}, {0.005f, "+1"}};
    for (const auto& c : percents)
        EXPECT_EQ(wString(FormatBonusPercent(c.fraction)).ToNarrow(), c.text) << c.fraction;

    // Types 3 and -1 both give an empty colour and log the invalid-type message once each, which
    // makes the count of 2.
    LogCapture log;
    const char* colours[] = {"|cFFF", "|c57A", "|c370", "", ""};
    for (int32_t type = 0; type < 5; ++type)
        EXPECT_EQ(GetItemAbilityColor(type == 4 ? -1 : type).ToNarrow(), colours[type]) << type;
    EXPECT_EQ(log.Count("Invalid item ability type"), 2);

    // Once two tier colours are set, tier 1 takes entry 1, and both 2 and -1 fall outside the list
    // and take entry 0.
    EXPECT_EQ(GetItemTierColour(0).ToNarrow(), "|CF0CF41");  // no tier colours at all
    g_SciFiRules.itemTierColors = {0xFF0A0B0Cu, 0xFFF0A0B0u};
    EXPECT_EQ(GetItemTierColour(1).ToNarrow(), "|CF0A0B0");
    EXPECT_EQ(GetItemTierColour(2).ToNarrow(), "|C0A0B0C");  // outside: entry 0
    EXPECT_EQ(GetItemTierColour(-1).ToNarrow(), "|C0A0B0C");
}

TEST_F(ItemInfoGuiTest, ANewItemForgetsTheOwnerAndADestroyedItemLeavesTheBox)
{
    ItemInfoGui box;
    auto item = std::make_unique<Item_SF>();
    box.SetItem(item.get(), true, true, 0.5f);
    box.SetOwner(hero);
    EXPECT_EQ(box.GetOwner(), hero);
    // Setting the item again, even the same one, clears the owner given at 841.
    box.SetItem(item.get(), false, false, 1.0f);
    EXPECT_EQ(box.GetOwner(), nullptr);
    EXPECT_FALSE(box.IsTrading());
    // Destroying the item empties the box by itself, so Render has no lines to draw.
    item.reset();
    EXPECT_EQ(box.GetItem(), nullptr);
    box.Render();  // nothing to draw
    EXPECT_EQ(box.GetLineCount(), 0);
}

TEST_F(ItemInfoGuiTest, TheTextDescribesTheItem)
{
    g_SciFiRules.itemTierColors = {0xFF112233u, 0xFFAABBCCu};
    // With a factor of 2, the cap's armour of 2.0 shows as "+4".
    g_Options.attributeDisplayFactorArmour = 2.0f;
    Item_SF rifle;
    rifle.m_Desc = rifle.m_ItemName = "Rifle";
    rifle.m_EquipmentType = 0;
    rifle.m_Tier = 1;
    rifle.m_RequiresCharacterClass = 2;
    rifle.m_RequiresLevel = 3;
    rifle.m_Value.SetValue(15.0f);
    AddAbility(rifle, ItemAbilityType::kDamPhys, 0, 12.4f, 0);  // the base damage, not a line of its own
    AddAbility(rifle, ItemAbility::kHitPoints, 0, 5.0f, 1);
    // A fraction of 0.15 is shown as the percentage "+15%".
    AddAbility(rifle, ItemAbility::kMoveSpeed, 0, 0.15f, 0);
    Item_SF cap;
    cap.m_Desc = cap.m_ItemName = "Cap";
    cap.m_EquipmentType = 1;
    cap.m_RequiresLevel = 1;
    AddAbility(cap, ItemAbilityType::kArmour, 0, 2.0f, 0);
    Item_SF unknown;
    // Without a name or type it shows only the ItemType word for the unknown type.
    unknown.m_RequiresLevel = -1;

    const struct {
        const char* what;
        ItemBase* item;
        bool showPrice;
        std::vector<std::string> lines;
    } cases[] = {
        {"a weapon the hero cannot use yet, with its price", &rifle, true,
         {"|CAABBCCWeapon (Pyro)", "|CAABBCCPulse Rifle", "|c57ADamage: |C98badc12", "|c57AHitpoints |C98badc+5",
          "|c57ASpeed |C98badc+15%", "|cB22Level: 3", "\n|Cd7ceb4A trusty rifle.", "\n|Cd7ceb4Cost 8"}},
        {"a helmet without description; armour by the display factor", &cap, false,
         {"|C112233Helmet", "|C112233Cap", "|cFFFArmour |C98badc+4", "|cFFFLevel: 1"}},
        {"a placeholder", &unknown, false, {"Unknown"}},
    };
    // A single box serves every case, and each SetItem and rebuild replaces the previous item's
    // lines.
    ItemInfoGui box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box.SetItem(c.item, c.showPrice, c.showPrice, 0.5f);
        EXPECT_EQ(Lines(box), c.lines);
    }
}

TEST_F(ItemInfoGuiTest, TheBoxTakesTheTextsSizeAndAtLeast256)
{
    GuiScreen screen;
    DXC_Font font;
    MakeTenPixelFont(screen.device.Gfx(), font);
    ItemInfoGui box;
    screen.manager.AddWindow(&box);
    box.SetTextStyle(&font, 0xFFFFFFFFu);
    ItemBase item;
    const struct {
        const char* name;
        int32_t width;
    } cases[] = {{"ABCDEFGHIJ", 256}, {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJ", 330}};
    for (const auto& c : cases) {
        item.m_ItemName = c.name;
        box.SetItem(&item, false, false, 1.0f);
        int32_t offset[2];
        box.BuildText(offset);
        int32_t width, height;
        box.GetSize(width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, 40) << c.name;
    }
    // The box is declared after screen and so is destroyed before it; this detaches it from the
    // root first.
    screen.manager.GetRoot().RemoveChild(&box);
}
