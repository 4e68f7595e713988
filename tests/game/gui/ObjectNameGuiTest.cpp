// ObjectNameGui: the label's lines for items by kind, count and tier, for other objects and with
// a broken item record; its size on a screen; the hover colour; the press passed to the world.
#include "game/gui/ObjectNameGui.h"

#include "base/LocalText.h"
#include "game/objects/ItemObj.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/ctrl/SciFiRules.h"
#include "scifi/objects/Item_SF.h"

#include "support/GuiScreen.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/TenPixelFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the world clicks a label passes on; the world itself is not there.
class NameLabelTestCtrl : public SciFiGameCtrl {
public:
    void OnWorldClick(int32_t button, int32_t x, int32_t y) override { clicks.push_back({button, x, y}); }
    std::vector<std::vector<int32_t>> clicks;
};

class ObjectNameGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSqliteFile(dir / "localisation.db",
                                    "CREATE TABLE Gui (id TEXT, name TEXT, content TEXT);"
                                    "CREATE TABLE Items (id TEXT, content TEXT);"
                                    "CREATE TABLE ItemType (id TEXT, content TEXT);"
                                    "CREATE TABLE Names (id TEXT, content TEXT);"
                                    "INSERT INTO Items VALUES ('Rifle', 'Pulse Rifle');"
                                    "INSERT INTO ItemType VALUES ('DB:weapon', 'Weapon'), ('DB:body_socket', 'Armour mod');"));
        ASSERT_TRUE(LocalText::Get().Open((dir / "localisation.db").c_str()));
        savedTiers = g_SciFiRules.itemTierColors;
        g_SciFiRules.itemTierColors = {0xFF112233u, 0xFFA0B0C0u};
    }
    void TearDown() override
    {
        g_SciFiRules.itemTierColors = savedTiers;
        LocalText::Get().Close();
    }
    // A lying item element that stands for the item (the element owns it).
    ItemObj& LyingItem(int16_t type, int32_t count, int32_t tier)
    {
        auto* item = new Item_SF;
        item->m_ItemName = "Rifle";
        item->m_EquipmentType = type;
        item->m_Count = count;
        item->m_Tier = tier;
        element.m_TypeCode = ElemType::kItem;
        delete element.m_LinkedItem;
        element.m_LinkedItem = item;
        return element;
    }
    static std::string Lines(ObjectNameGui& label)
    {
        std::string lines;
        for (int32_t i = 0; i < label.GetNumLines(); ++i)
            lines += std::string(String(label.GetLine(i)).c_str()) + "\n";
        return lines;
    }

    TempDir dir;
    std::vector<uint32_t> savedTiers;
    NameLabelTestCtrl ctrl;
    ItemObj element;
};

}  // namespace

TEST_F(ObjectNameGuiTest, ItemLinesByKindCountAndTier)
{
    const struct {
        int16_t type;
        int32_t count, tier;
        const char* lines;
    } cases[] = {
        {0, 1, 0, "|C112233Weapon\n|C112233Pulse Rifle\n"},  // one: no count
        {0, 5, 1, "|Ca0b0c0Weapon\n|Ca0b0c05 Pulse Rifle\n"},
        {202, 1, 9, "|C112233Armour mod\n|C112233Pulse Rifle\n"},  // a tier past the list: entry 0
        {101, 1, 0, "|C1122331 Pulse Rifle\n"},  // gold counts even one, and has no kind line
        {102, 2, -1, "|C1122332 Pulse Rifle\n"},  // a kind outside the six: one line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ObjectNameGui label;
        label.SetObject(&LyingItem(c.type, c.count, c.tier));
        EXPECT_EQ(Lines(label), c.lines);
        EXPECT_EQ(label.GetShownCount(), c.count);
    }

    // No tier colours: the default code.
    g_SciFiRules.itemTierColors.clear();
    ObjectNameGui label;
    label.SetObject(&LyingItem(102, 1, 0));
    EXPECT_EQ(Lines(label), "|CF0CF41Pulse Rifle\n");
    // The same element with a new stack count is made again; an unchanged one is left alone.
    element.m_LinkedItem->m_Count = 3;
    label.SetObject(&element);
    EXPECT_EQ(Lines(label), "|CF0CF413 Pulse Rifle\n");
    label.Reset();
    label.SetObject(&element);
    EXPECT_EQ(label.GetNumLines(), 0);
}

TEST_F(ObjectNameGuiTest, OtherObjectsAndBrokenItemRecords)
{
    ObjectNameGui label;
    element.m_TypeCode = ElemType::kItem;
    element.SetName(wString(u"Crate"));
    label.SetObject(&element);  // an item element without an item: its name
    EXPECT_EQ(Lines(label), "Crate\n");

    element.m_LinkedItem = new ItemBase;  // not the game's item class
    ObjectNameGui broken;
    const int32_t errors = ctrl.GetErrorList().GetSize();
    broken.SetObject(&element);
    EXPECT_EQ(broken.GetNumLines(), 0);
    ASSERT_EQ(ctrl.GetErrorList().GetSize(), errors + 1);
    EXPECT_EQ(*ctrl.GetErrorList().GetAt(errors), "internal error: dynamic_cast< Item_SF* > failed in GenerateText()");

    element.m_TypeCode = ElemType::kItem + 1;  // any other object: its display name
    label.SetObject(nullptr);
    EXPECT_EQ(label.GetNumLines(), 0);
    label.SetObject(&element);
    EXPECT_EQ(Lines(label), "Crate\n");
}

TEST_F(ObjectNameGuiTest, SizedToTheTextHoveredAndPressed)
{
    GuiScreen screen(true);
    DXC_Font font;
    MakeTenPixelFont(screen.device.Gfx(), font);
    screen.manager.SetDefaultFont(&font, 0xFFFFFFFFu);
    ObjectNameGui label;
    screen.manager.AddWindow(&label);
    label.SetOpenState(true);
    element.m_TypeCode = ElemType::kItem + 1;
    element.SetName(wString(u"Crate"));
    label.SetObject(&element);
    int32_t width = 0, height = 0;
    label.GetSize(width, height);
    // Five characters of 10 pixels, the insets and 1% of the 480 lines; 2.5% under the text.
    const int32_t insetsWide = label.GetInset(ObjectNameGui::kInsetLeft) + label.GetInset(ObjectNameGui::kInsetRight);
    EXPECT_EQ(width, 50 + insetsWide + 4);
    EXPECT_GT(height, 0);
    EXPECT_LE(height, ObjectNameGui::kMaxHeight);

    // A long text stays within 500 pixels.
    std::u16string words;
    for (int32_t i = 0; i < 600; ++i)
        words += u"word ";
    element.SetName(wString(words.c_str()));
    ObjectNameGui tall;
    screen.manager.AddWindow(&tall);
    tall.SetObject(&element);
    tall.GetSize(width, height);
    EXPECT_EQ(height, ObjectNameGui::kMaxHeight);
    EXPECT_LE(width, 640 / 4 + insetsWide + 4);

    // Under the mouse the text turns light yellow and is made again once; away, white again.
    label.SetPos(100, 100);
    screen.Frame(1.0, 300.0f, 300.0f);
    EXPECT_EQ(label.GetTextColour(), ObjectNameGui::kTextColour);
    screen.Frame(1.1, 105.0f, 105.0f);
    EXPECT_EQ(label.GetTextColour(), ObjectNameGui::kHoverColour);
    EXPECT_EQ(label.GetTextColour(), 0xFFFFFF9Bu);
    screen.Frame(1.2, 300.0f, 300.0f);
    EXPECT_EQ(label.GetTextColour(), ObjectNameGui::kTextColour);

    // A press of the acting button names the object as the target and reaches the world at the
    // screen position; another button stays the label's.
    ctrl.SetPointedElement(nullptr);
    label.OnMouse(ctrl.GetMoveButton(), DXC_GuiField::kMousePressed, 3, 4);
    EXPECT_EQ(ctrl.GetPointedElement(), &element);
    ASSERT_EQ(ctrl.clicks.size(), 1u);
    EXPECT_EQ(ctrl.clicks[0], (std::vector<int32_t>{ctrl.GetMoveButton(), 103, 104}));
    label.OnMouse(ctrl.GetMoveButton() + 1, DXC_GuiField::kMousePressed, 3, 4);
    label.OnMouse(ctrl.GetMoveButton(), DXC_GuiField::kMouseReleased, 3, 4);
    EXPECT_EQ(ctrl.clicks.size(), 1u);
}
