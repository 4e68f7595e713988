// MissionLogGui: the mission log: entries of four kinds (0 news, 1 mission, 2 picked-up item,
// 3 book), newest first, each a caption bar over its text from the localisation database,
// filtered by four tab buttons; the first entry added since the window was last opened; the clock
// text; and its block of the saved game. The server's log takes the same entries and builds them
// without laying text out: only the world's sound event and notice come of it.
// MissionLogGui.cpp holds the entries and the list, MissionLogGuiSave.cpp the saved block.
#pragma once
#include "base/DynaMem.h"
#include "base/String.h"
#include "engine/gfx/DXC_Texture.h"
#include "engine/gui/DXC_GuiFontButton.h"
#include "engine/gui/DXC_GuiScrollFieldTmp.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "engine/gui/DXC_GuiText.h"
#include "engine/gui/DXC_GuiTextViewerTmp.h"
#include "game/gui/GameGuiField.h"

#include <cstdint>

class File;

class MissionLogGui : public DXC_GuiTexFieldEx, public GameGuiField {
public:
    enum Kind : int32_t { kNews = 0, kMission = 1, kItem = 2, kBook = 3, kKinds = 4 };
    static constexpr uint16_t kFirstNewEntryVersion = 253;  // older saves lack the leading word
    static constexpr int32_t kClockText = 2;                // of the three window texts
    static constexpr int32_t kEntryGap = 20;                // between two shown entries
    static constexpr int32_t kCaptionGap = 10;              // between a caption bar and its text
    static constexpr int32_t kCaptionHeight = 24;
    static constexpr float kNoticeSeconds = 3.0f;

    // One log entry, owned by the list; its widgets live on the scroll field while it exists.
    struct Entry {
        int32_t kind = 0;
        String key;  // the mission log id, item id or book id
        DXC_GuiTexField captionBar;
        DXC_GuiText caption;
        DXC_GuiTextViewerTmp<DXC_GuiTexFieldEx> content;
    };

    explicit MissionLogGui(bool createChildren = true);
    ~MissionLogGui() override;

    // Builds and appends an entry with its text, scrolls it into view, lays the list out, plays
    // "QuestReceived" and shows the kind's notice. A book already in the log is not added again.
    void AddEntry(int32_t kind, const String& key);
    // Every entry goes; none is new.
    void Clear();
    // Stacks the entries that the selected tabs show, newest at the top; with none shown the
    // empty-log text of the last selected tab.
    void UpdateList();
    int32_t GetEntryCount() const { return entries.GetSize(); }
    const Entry& GetEntry(int32_t index) const { return *entries.GetAt(index); }
    // The oldest entry added since the window was last opened; -1 none.
    int32_t GetSelected() const { return firstNewEntry; }
    // Opening the window shows the new entries from the top: none is new afterwards.
    void SetOpenState(bool open) override;
    // A clicked tab lays the list out again; the clock shows the local time.
    void Render() override;

    // The block of "game.sv": i32 first new entry (-1 none; only from version 253 on), i32 count,
    // then per entry i32 kind and the key as a File string. Save always writes the leading word.
    void Save(File& file) const;
    // The entries are added again in file order; skipEntries reads them and drops them (a block
    // older than version 253 still empties the log). A count that the bytes left cannot hold, or a
    // block cut short, is the file's error and leaves the log as it was.
    void Load(File& file, bool skipEntries);

    DXC_GuiText windowTexts[3];
    DXC_GuiScrollField scrollField;
    DXC_Texture tabPictures[kKinds];
    DXC_GuiFontButton tabs[kKinds];  // news, missions, items, books; a selected (down) tab shows its kind
    DXC_GuiText emptyText;
    DXC_Texture pictures[3];

private:
    // The entry's text and the key of its notice by kind; false for a book already in the log.
    bool BuildText(int32_t kind, const String& key, wString& text, const char*& notice) const;

    int32_t firstNewEntry = -1;
    uint8_t layoutDirty = 0;
    mutable DynaMem<Entry, 0> entries;  // its position index is rebuilt on reading
};
