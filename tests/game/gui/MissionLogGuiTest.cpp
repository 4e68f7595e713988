// MissionLogGui: entries of the four kinds with a book never twice, the first new entry until the
// window opens, and its block of the saved game: golden bytes, the old block without its leading
// word, skipped entries, and cut or lying blocks that are the file's errors; the entries' texts
// from a database the test writes, the tabs and the empty-log text, and the clock.
#include "game/gui/MissionLogGui.h"

#include "base/File.h"
#include "platform/LocalTime.h"

#include "support/ByteBuilder.h"
#include "support/ErrorOf.h"
#include "support/GameWindowCtrl.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

ByteBuilder SavedLog()
{
    ByteBuilder block;
    block.I32(1).I32(3).I32(0).Str("q_news").I32(1).Str("q_main").I32(3).Str("book1");
    return block;
}

}  // namespace

TEST(MissionLogGuiTest, EntriesAndTheFirstNewOne)
{
    MissionLogGui log;
    EXPECT_EQ(log.GetSelected(), -1);
    log.AddEntry(MissionLogGui::kBook, String("book1"));
    log.AddEntry(MissionLogGui::kNews, String("q_news"));
    log.AddEntry(MissionLogGui::kBook, String("book1"));  // a book is kept once
    log.AddEntry(MissionLogGui::kNews, String("q_news"));  // news as often as it comes
    ASSERT_EQ(log.GetEntryCount(), 3);
    EXPECT_EQ(log.GetEntry(2).kind, MissionLogGui::kNews);
    EXPECT_EQ(log.GetSelected(), 0);
    log.SetOpenState(true);  // opened: nothing is new any more
    EXPECT_EQ(log.GetSelected(), -1);
    log.AddEntry(MissionLogGui::kMission, String("q_main"));
    EXPECT_EQ(log.GetSelected(), 3);
    log.SetOpenState(false);
    log.AddEntry(MissionLogGui::kItem, String("Medkit"));
    EXPECT_EQ(log.GetSelected(), 3);  // the oldest new one stays
    log.Clear();
    EXPECT_EQ(log.GetEntryCount(), 0);
    EXPECT_EQ(log.GetSelected(), -1);
}

TEST(MissionLogGuiTest, SavedBlockRoundTrips)
{
    MissionLogGui log;
    log.AddEntry(MissionLogGui::kNews, String("q_news"));
    log.SetOpenState(true);
    log.SetOpenState(false);
    log.AddEntry(MissionLogGui::kMission, String("q_main"));
    log.AddEntry(MissionLogGui::kBook, String("book1"));
    File out;
    out.CreateMemoryFile(0);
    log.Save(out);
    EXPECT_EQ(BytesOf(out), SavedLog().bytes);

    const struct {
        uint16_t version;
        ByteBuilder block;
        int32_t selected;
    } cases[] = {
        {275, SavedLog(), 1},
        {0xFFFF, SavedLog(), 1},
        {252, ByteBuilder().I32(2).I32(1).Str("a").I32(2).Str("Medkit"), 0},  // no leading word
        {253, ByteBuilder().I32(-1).I32(1).I32(0).Str("a"), 0},  // re-added: the first is new
    };
    for (const auto& test : cases) {
        MissionLogGui loaded;
        loaded.AddEntry(MissionLogGui::kNews, String("old"));
        File in;
        test.block.Into(in);
        in.SetVersion(test.version);
        loaded.Load(in, false);
        EXPECT_EQ(in.GetRemaining(), 0) << test.version;
        EXPECT_EQ(loaded.GetSelected(), test.selected) << test.version;
        EXPECT_NE(loaded.GetEntry(0).key, String("old")) << test.version;
    }
    MissionLogGui loaded;
    File in;
    SavedLog().Into(in);
    loaded.Load(in, false);
    ASSERT_EQ(loaded.GetEntryCount(), 3);
    EXPECT_EQ(loaded.GetEntry(1).kind, MissionLogGui::kMission);
    EXPECT_STREQ(loaded.GetEntry(2).key.c_str(), "book1");

    // Skipped: read past, the log unchanged.
    MissionLogGui kept;
    kept.AddEntry(MissionLogGui::kNews, String("mine"));
    SavedLog().Into(in);
    kept.Load(in, true);
    EXPECT_EQ(in.GetRemaining(), 0);
    ASSERT_EQ(kept.GetEntryCount(), 1);
    EXPECT_STREQ(kept.GetEntry(0).key.c_str(), "mine");
    ByteBuilder().I32(1).I32(0).Str("a").Into(in);
    in.SetVersion(252);
    kept.Load(in, true);  // an old save's log starts empty, skipped or not
    EXPECT_EQ(in.GetRemaining(), 0);
    EXPECT_EQ(kept.GetEntryCount(), 0);
}

TEST(MissionLogGuiTest, CutAndLyingBlocksAreErrors)
{
    ByteBuilder shortByOne = SavedLog();
    shortByOne.bytes.pop_back();
    const struct {
        const char* what;
        ByteBuilder block;
        const char* error;
    } cases[] = {
        {"empty", ByteBuilder(), "before its first word"},
        {"no count", ByteBuilder().I32(-1), "before its entry count"},
        {"huge count", ByteBuilder().I32(-1).I32(0x7FFFFFFF), "entry count 2147483647 exceeds"},
        {"negative count", ByteBuilder().I32(-1).I32(-1), "entry count -1 exceeds"},
        {"one byte short", shortByOne, "entry 2 is cut short"},
    };
    for (const auto& test : cases) {
        MissionLogGui log;
        log.AddEntry(MissionLogGui::kNews, String("kept"));
        File in;
        test.block.Into(in);
        EXPECT_NE(ErrorOf([&] { log.Load(in, false); }).find(test.error), std::string::npos) << test.what;
        ASSERT_EQ(log.GetEntryCount(), 1) << test.what;  // nothing half-read stays
        EXPECT_STREQ(log.GetEntry(0).key.c_str(), "kept");
    }
}

namespace {

const char* const kLogDatabase =
    "CREATE TABLE Gui (id TEXT, name TEXT, content TEXT);"
    "CREATE TABLE MissionLog (id TEXT, content TEXT);"
    "CREATE TABLE Items (id TEXT, content TEXT, info TEXT);"
    "CREATE TABLE books (id TEXT, caption TEXT, content TEXT);"
    "INSERT INTO Gui VALUES ('missionLog', 'captionNews', 'News'), ('missionLog', 'captionMission', 'Mission'),"
    " ('missionLog', 'captionItem', 'Item'), ('missionLog', 'captionBook', 'Book'),"
    " ('missionlog', 'itemPickedUp', 'Picked up %s.'), ('missionLog', 'logupdate_news', 'New news'),"
    " ('missionLog', 'logupdate_mission', 'New mission'), ('missionLog', 'logupdate_event', 'New item'),"
    " ('missionLog', 'logupdate_information', 'New book'), ('missionLog', 'newsEmpty', 'No news'),"
    " ('missionLog', 'targetEmpty', 'No missions'), ('missionLog', 'itemEmpty', 'No items'),"
    " ('missionLog', 'bookEmpty', 'No books');"
    "INSERT INTO MissionLog VALUES ('q1', 'Find the crate.'), ('it''s', 'Quoted row.');"
    "INSERT INTO Items VALUES ('Medkit', 'Med Kit', ''), ('DB:Medkit', '', 'Heals you.');"  // name by id, info by key
    "INSERT INTO books VALUES ('DB:diary', 'Diary', 'Day one.'), ('DB:note', '', 'Just a note.');";

class FixedLocalClock : public Platform::LocalClock {
public:
    Platform::LocalTimeOfDay Now() override { return {7, 5, 9}; }
};

std::string Utf8(const wString& text) { return String(text).c_str(); }

}  // namespace

// Each kind's text from its table, looked up by a bound id (a quote in it finds its row), with
// its caption, the world's "QuestReceived" sound event and the kind's notice.
TEST(MissionLogGuiTest, EntriesAreBuiltFromTheDatabase)
{
    GameWindowCtrl game(kLogDatabase);
    game.dir.Write("cfg/items.cfg", "#Medkit\ndesc = \"Medkit\"\nItemName = \"Medkit\"\nimg = \"medkit.dds\"\n");
    game.ctrl.LoadGeneralItems();
    const std::string spacer = "|i'graphics\\gui\\ui_window_computer_caption_spacer.png'\n";
    const struct {
        int32_t kind;
        const char* key;
        const char* caption;
        std::string text;
        const char16_t* notice;
    } cases[] = {
        {MissionLogGui::kNews, "q1", "News", "Find the crate.", u"New news"},
        {MissionLogGui::kMission, "it's", "Mission", "Quoted row.", u"New mission"},
        {MissionLogGui::kItem, "Medkit", "Item", "|i'medkit.dds'\nPicked up Med Kit.\nHeals you.", u"New item"},
        {MissionLogGui::kItem, "Unknown", "Item", "Picked up Unknown.", u"New item"},  // no such item: its id
        {MissionLogGui::kBook, "diary", "Book", "Diary" + spacer + "Day one.", u"New book"},
        {MissionLogGui::kBook, "note", "Book", "Just a note.", u"New book"},  // no caption: no spacer
        {MissionLogGui::kNews, "gone", "News", "DBError: entry not found", u"New news"},  // still added
    };
    MissionLogGui& log = game.ctrl.GetMissionLog();
    for (const auto& test : cases) {
        game.ctrl.sounds.clear();
        game.ctrl.GetWorld().ClearMessages();
        log.AddEntry(test.kind, String(test.key));
        const MissionLogGui::Entry& entry = log.GetEntry(log.GetEntryCount() - 1);
        EXPECT_STREQ(entry.key.c_str(), test.key);
        EXPECT_EQ(Utf8(entry.caption.GetText()), test.caption) << test.key;
        EXPECT_EQ(Utf8(entry.content.GetLine(0)), "|cAAA" + test.text) << test.key;
        EXPECT_EQ(game.ctrl.sounds, std::vector<std::string>{"QuestReceived"}) << test.key;
        EXPECT_TRUE(game.MessageShown(test.notice)) << test.key;
    }
    game.ctrl.sounds.clear();
    log.AddEntry(MissionLogGui::kBook, String("diary"));  // a book is never added twice
    EXPECT_EQ(log.GetEntryCount(), int32_t(std::size(cases)));
    EXPECT_TRUE(game.ctrl.sounds.empty());
}

// The shown entries stack from the newest down; with none shown the empty-log text is the last
// selected tab's, and with no tab selected it stays as it was.
TEST(MissionLogGuiTest, TabsChooseTheShownEntries)
{
    GameWindowCtrl game(kLogDatabase);
    MissionLogGui& log = game.ctrl.GetMissionLog();
    log.scrollField.SetSize(300, 200);
    log.AddEntry(MissionLogGui::kNews, String("q1"));
    log.AddEntry(MissionLogGui::kMission, String("q1"));
    const MissionLogGui::Entry& news = log.GetEntry(0);
    const MissionLogGui::Entry& mission = log.GetEntry(1);
    int32_t x, y, w, h;
    mission.captionBar.GetPos(x, y);
    EXPECT_EQ(y, 0);  // the newest on top
    mission.content.GetRect(x, y, w, h);
    const int32_t missionBottom = h;
    news.captionBar.GetPos(x, y);
    EXPECT_EQ(y, missionBottom + MissionLogGui::kEntryGap);
    EXPECT_FALSE(log.emptyText.IsOpen());

    const struct {
        bool tabs[MissionLogGui::kKinds];
        bool newsShown;
        bool missionShown;
        bool emptyOpen;
        const char* emptyText;
    } cases[] = {
        {{false, true, false, false}, false, true, false, ""},
        {{true, false, false, true}, true, false, false, ""},
        {{false, false, true, true}, false, false, true, "No books"},  // the last selected tab's
        {{false, false, true, false}, false, false, true, "No items"},
        {{false, false, false, false}, false, false, true, "No items"},  // nothing selected: as it was
    };
    for (const auto& test : cases) {
        for (int32_t kind = 0; kind < MissionLogGui::kKinds; ++kind)
            log.tabs[kind].SetState(test.tabs[kind] ? 1 : 0);
        log.UpdateList();
        EXPECT_EQ(news.captionBar.IsOpen() != 0, test.newsShown);
        EXPECT_EQ(news.content.IsOpen() != 0, test.newsShown);
        EXPECT_EQ(mission.captionBar.IsOpen() != 0, test.missionShown);
        EXPECT_EQ(log.emptyText.IsOpen() != 0, test.emptyOpen);
        if (test.emptyOpen)
            EXPECT_EQ(Utf8(log.emptyText.GetText()), test.emptyText);
    }
}

// The clock text shows the local time in 24-hour form each frame.
TEST(MissionLogGuiTest, ClockShowsTheLocalTime)
{
    FixedLocalClock clock;
    Platform::LocalClock* previous = Platform::SetLocalClock(&clock);
    MissionLogGui log;
    log.Render();
    Platform::SetLocalClock(previous);
    EXPECT_EQ(Utf8(log.windowTexts[MissionLogGui::kClockText].GetText()), "07:05:09");
}
