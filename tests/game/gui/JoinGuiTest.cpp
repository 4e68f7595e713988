// JoinGui: the typed address and its port, and the list of servers heard on the local network
// (real datagrams over loopback): its rows and cells, as many as the list holds, the highlight of the chosen server, a row
// click, the two-second refresh and a server gone after ten seconds of silence.
#include "game/gui/JoinGui.h"

#include "base/LocalText.h"
#include "net/NetworkNode.h"
#include "net/ServerInfoBlock.h"
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "support/FreePort.h"
#include "support/LogCapture.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"
#include "support/TestClock.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(JoinGuiTest, ParsesTheTypedAddress)
{
    constexpr uint16_t kConfigured = 6705;
    const struct {
        const char16_t* text;
        const char* host;
        uint16_t port;
    } cases[] = {
        {u"192.168.1.20", "192.168.1.20", kConfigured},  // no colon
        {u"192.168.1.20:7000", "192.168.1.20", 7000},
        {u"server:65535", "server", 65535},
        {u"server:0", "server", kConfigured},
        {u"server:", "server", kConfigured},
        {u":70000", "", kConfigured},  // too large: never a truncated port
        {u":7a", "", kConfigured},     // not a whole number
        {u"server:-7", "server", kConfigured},
        {u"a:b:7000", "a", kConfigured},  // split at the first colon
        {u"", "", kConfigured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(wString(c.text)).c_str());
        const JoinGui::ServerAddress parsed = JoinGui::ParseAddress(wString(c.text), kConfigured);
        EXPECT_EQ(parsed.host, c.host);
        EXPECT_EQ(parsed.port, c.port);
        EXPECT_TRUE(parsed.name.IsEmpty());
        EXPECT_EQ(parsed.level, 0);
        EXPECT_EQ(parsed.difficulty, 0);
    }
}

TEST(JoinGuiTest, ListsTheHeardServersAndTheChoice)
{
    TempDir dir;
    ASSERT_TRUE(WriteSqliteFile(dir / "localisation.db", "CREATE TABLE Gui (id TEXT, name TEXT, content TEXT);"
                                                         "INSERT INTO Gui VALUES ('host', 'difficulty_2', 'Hard');"));
    ASSERT_TRUE(LocalText::Get().Open((dir / "localisation.db").c_str()));
    TestClock clock(100.0);
    SciFiGameCtrl ctrl;
    NetworkSettings& settings = ctrl.GetNetworkSettings();
    settings.broadcastIP = "127.0.0.255";
    settings.broadcastPortLocal = FindFreePort();
    settings.broadcastPortRemote = FindFreePort();
    ASSERT_TRUE(ctrl.OpenBroadcastConnection(false));
    NetworkNode sender;
    ASSERT_TRUE(sender.Start());
    const int32_t toCtrl = sender.Connect(NetworkNode::kUDP, "127.0.0.1", uint16_t(settings.broadcastPortLocal));
    ASSERT_GE(toCtrl, 0);
    constexpr int32_t kHeard = 12;  // more than the window's list holds
    for (uint16_t port = 7000; port < 7000 + kHeard; ++port) {
        ServerInfoBlock block;
        block.version = 0x0100;
        block.port = port;
        std::memcpy(block.name, "Base", 4);
        block.levelProgressID = 3;
        block.difficulty = 2;
        block.players = 1;
        block.maxPlayers = 3;
        std::vector<uint8_t> datagram(4 + ServerInfoBlock::kSize);
        std::memcpy(datagram.data(), "KSIo", 4);
        block.Write(datagram.data() + 4);
        ASSERT_TRUE(sender.SendData(toCtrl, datagram.data(), int32_t(datagram.size()), true));
    }
    ASSERT_TRUE(WaitUntil([&] {
        ctrl.ReadLanAnnouncements();
        return ctrl.GetNumLanServers() == kHeard;
    }));

    JoinGui& join = ctrl.GetJoinWindow();
    JoinGui::ServerList& rows = join.GetServerList();
    const auto cell = [&](int32_t row, int32_t c) { return std::string(String(rows.GetAt(row)->cells[c].GetText()).c_str()); };
    const auto colour = [&](int32_t row) { return rows.GetAt(row)->cells[0].GetColour(); };
    LogCapture log;
    join.Render();  // the first frame refreshes; a full list says so and takes no more rows
    ASSERT_EQ(rows.GetSize(), rows.GetCapacity());
    EXPECT_EQ(log.Count("Maximum number of data elements reached: 10"), 1);
    EXPECT_EQ(cell(0, 0), "Base");
    EXPECT_EQ(cell(0, 1), "DBErr:host,level_3");
    EXPECT_EQ(cell(0, 2), "Hard");
    EXPECT_EQ(cell(1, 3), "127.0.0.1:7001");
    int32_t l, t, r, b;
    rows.GetAt(1)->row.GetRect(l, t, r, b);
    EXPECT_EQ(t, JoinGui::kRowHeight);  // right below the first
    EXPECT_EQ(b - t, JoinGui::kRowHeight);
    EXPECT_EQ(colour(0), JoinGui::kOtherColour);  // nothing chosen yet

    // A typed address that names a row lights that row only.
    join.GetAddressInput().SetText(wString(u"127.0.0.1:7001"));
    join.Render();
    EXPECT_EQ(colour(0), JoinGui::kOtherColour);
    EXPECT_EQ(colour(1), JoinGui::kChosenColour);
    EXPECT_EQ(join.GetCurrentChoice().port, 7001);

    // A click on a row copies its address into the input, which keeps the highlight.
    rows.GetAt(0)->row.Select(true);
    join.Render();
    EXPECT_EQ(String(join.GetAddressInput().GetText()), "127.0.0.1:7000");
    EXPECT_EQ(join.GetCurrentChoice().name, "Base");
    EXPECT_EQ(join.GetCurrentChoice().maxPlayers, 3);
    clock.Advance(1.0);
    join.Render();
    EXPECT_EQ(colour(0), JoinGui::kChosenColour);
    EXPECT_EQ(colour(1), JoinGui::kOtherColour);
    EXPECT_EQ(join.GetCurrentChoice().name, "Base");  // the same address keeps the record

    // Ten seconds of silence: the servers leave the node's list, and the next refresh (after two
    // seconds) empties the rows and the choice, typed address or not.
    clock.Advance(10.0);
    ctrl.ReadLanAnnouncements();
    EXPECT_EQ(ctrl.GetNumLanServers(), 0);
    join.Render();
    EXPECT_EQ(rows.GetSize(), 0);
    EXPECT_TRUE(join.GetCurrentChoice().host.IsEmpty());
    EXPECT_EQ(join.GetListField().GetContent().GetChildCount(), 0);
    LocalText::Get().Close();
}
