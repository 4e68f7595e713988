// GameWindowCtrl: the game's controller for a test of its windows, in a game directory of its own
// with a localisation database that the test writes, a recording sound manager, and the names of
// the sounds its windows asked the world to play and the scripts they resumed (the play-sound and
// re-entry events it was given) and the chat lines sent; a test may make it answer as a network game.
#pragma once
#include "base/LocalText.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "world/WorldEvent.h"
#include "world/WorldEventPayloads.h"

#include "game/ctrl/GameCtrlTestSupport.h"
#include "support/RecordingSoundDevice.h"
#include "support/SqliteFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EventRecordingCtrl : public SciFiGameCtrl {
public:
    void AddGameEvent(const WorldEvent* event) override
    {
        SoundEventRecord sound;
        if (event && event->type == WorldEventType::kSound && sound.Read(*event))
            sounds.push_back(sound.name);
        if (event && event->type == WorldEventType::kReenter)
            ++reentries;
        SciFiGameCtrl::AddGameEvent(event);
    }
    bool IsNetworkGame() override { return networkGame || SciFiGameCtrl::IsNetworkGame(); }
    bool SendChatLine(const wString& text) override
    {
        chatLines.push_back(text.c_str());
        return true;
    }
    std::vector<std::string> sounds;
    std::vector<std::u16string> chatLines;  // sent by the player
    int32_t reentries = 0;
    bool networkGame = false;  // with no connection, so that every send fails
};

class GameWindowCtrl {
public:
    // The statements make the database "localisation.db", which the controller's texts read.
    explicit GameWindowCtrl(const std::string& databaseSql)
    {
        EXPECT_TRUE(WriteSqliteFile(dir("localisation.db"), databaseSql));
        EXPECT_TRUE(LocalText::Get().Open("localisation.db"));
    }
    ~GameWindowCtrl() { LocalText::Get().Close(); }

    // Whether the world shows a text message of that text.
    bool MessageShown(const std::u16string& text)
    {
        auto& messages = ctrl.GetWorld().GetTextMessages();
        for (int32_t i = 0; i < messages.GetSize(); ++i)
            if (std::u16string(messages.GetAt(i)->key.c_str()) == text)
                return true;
        return false;
    }

    GameDir dir;
    ScopedGameConfig config;
    ScopedSoundManager sound;
    EventRecordingCtrl ctrl;
};
