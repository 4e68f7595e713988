// Dialogues, the mission log and subtitles in the running server on a copy of the sample game:
// before a player joins there is no main character and a dialogue does nothing, while a
// subtitle's time is still computed; afterwards the first player's creature speaks, the frame
// loop runs on with the dialogue open (the creature is in conversation), the speech file made at
// build time times its subtitle as ogginfo measures it, and every call reaches the player; the
// mission log's entries are built there from the database and its saved block reads back.
#include "server/DedicatedServer.h"

#include "base/File.h"
#include "game/objects/CreatureObj.h"
#include "game/objects/ItemBase.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "world/Inventory.h"
#include "world/WorldCtrl.h"

#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "support/SampleServerGame.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

class SciFiDialogueGameTest : public SampleServerGame<SciFiGameCtrl> {
protected:
    // The script text run as a level script; the float it leaves in fTmp[1].
    float RunLevelScript(const std::string& text)
    {
        ScriptValue result;
        EXPECT_EQ(ErrorOf([&] { ctrl->RunScript(result, String(text.c_str()), "test", 1, -1); }), "no error");
        return *ctrl->GetScriptTempFloat(1);
    }
};

// ogginfo's "Playback length: 0m:00.250s" in seconds; -1 without ogginfo or a length.
double OggInfoLength(const std::string& file, const std::string& report)
{
    if (std::system(("ogginfo '" + file + "' > '" + report + "' 2>&1").c_str()) != 0)
        return -1.0;
    std::FILE* in = std::fopen(report.c_str(), "r");
    if (!in)
        return -1.0;
    char line[256];
    int minutes = 0;
    double seconds = -1.0;
    while (std::fgets(line, sizeof line, in))
        if (std::sscanf(line, " Playback length: %dm:%lfs", &minutes, &seconds) == 2)
            break;
    std::fclose(in);
    return seconds < 0.0 ? -1.0 : minutes * 60.0 + seconds;
}

}  // namespace

TEST_F(SciFiDialogueGameTest, DialoguesWaitForAPlayerAndReachIt)
{
    LogCapture log;
    withHero = false;
    listening = true;
    ASSERT_EQ(StartError(kPeersOverTCP), "no error");
    ASSERT_EQ(ctrl->GetMainChar(), nullptr);
    // Speech lies in "lang\<language folder>subtitles\" and "...dialogues\".
    const std::string languageDir = ctrl->GetWorld().GetLanguageDir().c_str();
    std::string subtitles = "lang/" + languageDir + "subtitles";
    for (char& ch : subtitles)
        if (ch == '\\')
            ch = '/';

    // No player yet: no dialogue, but the subtitle's time all the same (the sergeant's line has
    // no speech: its reading time).
    const std::string sergeant = "Sergeant Cole: The crate came in this morning.";
    float seconds = RunLevelScript("Dialog(\"DB:crate_found\"); fTmp[1] = SubTitleLength(\"DB:crate_intro,1\");");
    EXPECT_FALSE(ctrl->IsDialogActive(nullptr));
    EXPECT_NEAR(seconds, 2.0f + float(sergeant.size()) / 25.0f, 1e-4);

    double speechLength = 0.0;
#ifdef SAMPLE_SPEECH_FILE
    std::filesystem::create_directories(dir(subtitles));
    std::filesystem::copy_file(SAMPLE_SPEECH_FILE, dir(subtitles + "/crate_intro.ogg"));
    speechLength = OggInfoLength(dir(subtitles + "/crate_intro.ogg"), dir("ogginfo.txt"));
#endif

    int32_t slot = -1;
    std::unique_ptr<ScriptedPeer> peer = ConnectPeer(slot);
    PlayerInfoOptions options;
    options.playerName = u"Alice";
    ASSERT_TRUE(peer->Join(options));
    CreatureObj* creature = ctrl->GetClientCreature(slot);
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(ctrl->GetMainChar(), creature);

    seconds = RunLevelScript("AddMissionLog(1, \"q_first\"); Dialog(\"DB:crate_found\");"
                             "fTmp[1] = SubTitleLength(\"DB:crate_intro,2\");");
    EXPECT_EQ(log.Count("Error"), 0) << log.Text();
    ASSERT_EQ(ctrl->GetMissionLog().GetEntryCount(), 1);
    EXPECT_EQ(ctrl->GetMissionLog().GetEntry(0).kind, MissionLogGui::kMission);
    EXPECT_TRUE(ctrl->IsDialogActive(nullptr));
    EXPECT_STREQ(String(ctrl->GetDialogWindow().GetText()).c_str(), "A crate. Let us see what it holds.");
    EXPECT_EQ(std::string(ctrl->GetDialogWindow().GetSpeechPath().c_str()),
              "lang\\" + languageDir + "dialogues\\crate_found.ogg");
    if (speechLength > 0.0) {
        EXPECT_NEAR(seconds, 2.0 + speechLength, 0.001);  // the hero's line plays its speech
    } else {
        GTEST_LOG_(INFO) << "oggenc or ogginfo not installed: the speech time is not measured";
    }

    // The frames run on with the dialogue open; the player's creature is in conversation.
    ASSERT_EQ(ErrorOf([&] { DedicatedServer::RunFrames(*ctrl, 30, 1.0f / 60.0f); }), "no error");
    EXPECT_TRUE(creature->IsInConversation());
    RunLevelScript("CloseDialog();");
    EXPECT_FALSE(creature->IsInConversation());

    ASSERT_TRUE(peer->Await(GameServer::kMsgRunScriptFunction, 4));
    const std::multiset<std::string> sent = CallsSent(*peer);
    for (const char* name : {"AddMissionLog", "Dialog", "SubTitleLength", "CloseDialog"})
        EXPECT_EQ(sent.count(name), 1u) << name;
}

// The mission log on the running server: the scripts' entries and a picked-up item marked for the
// log are built from the sample game's database, each with its sound event and notice, while the
// frame loop runs; the log's block of "game.sv", as the rules write it, reads back to the same
// entries and bytes; "ClearMissionLog" empties it.
TEST_F(SciFiDialogueGameTest, MissionLogRunsOnTheServer)
{
    LogCapture log;
    Start();
    MissionLogGui& missionLog = ctrl->GetMissionLog();
    RunLevelScript("AddMissionLog(0, \"q_first\"); AddMissionLog(1, \"q_first\");");
    ASSERT_EQ(ErrorOf([&] { DedicatedServer::RunFrames(*ctrl, 10, 1.0f / 30.0f); }), "no error");
    EXPECT_TRUE(MessageShown(u"Mission log: news"));
    EXPECT_TRUE(MessageShown(u"Mission log: new mission"));

    ItemBase* medkit = ctrl->CreateItem();
    *medkit = *ctrl->FindItem("Medkit", false);
    medkit->m_GameValue3 = 1;  // marked for the log
    CreatureObj* hero = ctrl->GetMainChar();
    ASSERT_NE(hero->m_Inventory, nullptr);
    ASSERT_GE(hero->m_Inventory->AddItem(medkit), 0);
    ASSERT_EQ(ErrorOf([&] { DedicatedServer::RunFrames(*ctrl, 10, 1.0f / 30.0f); }), "no error");
    EXPECT_EQ(log.Count("Error"), 0) << log.Text();

    const struct {
        int32_t kind;
        const char* caption;
        const char* text;
    } expected[] = {
        {MissionLogGui::kNews, "News", "|cAAAFind the crate in the middle of the room and open it."},
        {MissionLogGui::kMission, "Mission", "|cAAAFind the crate in the middle of the room and open it."},
        {MissionLogGui::kItem, "Item", "|cAAA|i'items\\medkit.dds'\nPicked up: Medkit"},
    };
    ASSERT_EQ(missionLog.GetEntryCount(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < missionLog.GetEntryCount(); ++i) {
        const MissionLogGui::Entry& entry = missionLog.GetEntry(i);
        EXPECT_EQ(entry.kind, expected[i].kind);
        EXPECT_STREQ(String(entry.caption.GetText()).c_str(), expected[i].caption);
        EXPECT_STREQ(String(entry.content.GetLine(0)).c_str(), expected[i].text);
    }
    EXPECT_EQ(missionLog.GetSelected(), 0);

    // The block ends "game.sv"; read back on the running server it gives the same bytes.
    File game;
    game.CreateMemoryFile(0);
    ctrl->WriteGameSave(game, false);
    File block;
    block.CreateMemoryFile(0);
    missionLog.Save(block);
    const std::vector<uint8_t> gameBytes = BytesOf(game), blockBytes = BytesOf(block);
    ASSERT_GE(gameBytes.size(), blockBytes.size());
    EXPECT_TRUE(std::equal(blockBytes.begin(), blockBytes.end(), gameBytes.end() - std::ptrdiff_t(blockBytes.size())));
    missionLog.Clear();
    game.Seek(int32_t(gameBytes.size() - blockBytes.size()));
    game.SetVersion(275);
    missionLog.Load(game, false);
    File again;
    again.CreateMemoryFile(0);
    missionLog.Save(again);
    EXPECT_EQ(BytesOf(again), blockBytes);
    ASSERT_EQ(missionLog.GetEntryCount(), int32_t(std::size(expected)));
    EXPECT_STREQ(String(missionLog.GetEntry(2).content.GetLine(0)).c_str(), expected[2].text);

    RunLevelScript("ClearMissionLog();");
    EXPECT_EQ(missionLog.GetEntryCount(), 0);
    EXPECT_EQ(missionLog.GetSelected(), -1);
}
