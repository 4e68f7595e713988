// MissionLogGui: its block of the saved game "game.sv".
#include "game/gui/MissionLogGui.h"

#include "base/File.h"

#include <vector>

namespace {

constexpr int32_t kLeastEntryBytes = 8;  // the kind and an empty key's length

struct SavedEntry {
    int32_t kind = 0;
    String key;
};

}  // namespace

void MissionLogGui::Save(File& file) const
{
    file.WriteInt32(firstNewEntry);
    file.WriteInt32(GetEntryCount());
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        file.WriteInt32(GetEntry(i).kind);
        file.WriteString(GetEntry(i).key);
    }
}

void MissionLogGui::Load(File& file, bool skipEntries)
{
    const bool old = file.GetVersion() < kFirstNewEntryVersion;
    int32_t selected = -1;  // an old block has none: its first entry is the new one
    if (!old && !file.ReadInt32(&selected))
        file.Error("mission log: the block ends before its first word");
    int32_t count = 0;
    if (!file.ReadInt32(&count))
        file.Error("mission log: the block ends before its entry count");
    if (count < 0 || count > file.GetRemaining() / kLeastEntryBytes)
        file.Error("mission log: entry count %i exceeds the %i bytes left", count, file.GetRemaining());
    std::vector<SavedEntry> saved(static_cast<size_t>(count));
    for (SavedEntry& entry : saved)
        if (!file.ReadInt32(&entry.kind) || !file.ReadString(entry.key))
            file.Error("mission log: entry %i is cut short", int32_t(&entry - saved.data()));
    if (skipEntries) {
        if (old)
            Clear();  // an old save's log always starts empty
        return;
    }
    Clear();  // only a whole block replaces the log
    firstNewEntry = selected;
    for (const SavedEntry& entry : saved)
        AddEntry(entry.kind, entry.key);
}
