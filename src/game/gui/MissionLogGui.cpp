// MissionLogGui: building the entries from the localisation database, the list and its tabs, the
// open-state rule and the clock.
#include "game/gui/MissionLogGui.h"

#include "base/File.h"
#include "base/LocalText.h"
#include "game/ctrl/GuiDBText.h"
#include "game/objects/ItemBase.h"
#include "platform/LocalTime.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/text/FormatConversions.h"
#include "world/WorldCtrl.h"

#include <algorithm>
#include <cstdint>

namespace {

// Both tables are indexed by Kind: the caption of each entry kind here, and the empty-log text of
// each tab below.
const char* const kCaptionKeys[MissionLogGui::kKinds] = {"captionNews", "captionMission", "captionItem",
                                                         "captionBook"};
const char* const kEmptyKeys[MissionLogGui::kKinds] = {"newsEmpty", "targetEmpty", "itemEmpty", "bookEmpty"};
// An image line goes between a book's caption and its content; a book without a caption gets none.
constexpr const char16_t* kBookSpacer = u"|i'graphics\\gui\\ui_window_computer_caption_spacer.png'\n";
// This is put before every entry's text in AddEntry.
constexpr const char16_t* kTextColour = u"|cAAA";
constexpr uint32_t kLogCaptionColour = 0xFFFFFFFFu;
constexpr float kScrollLimit = 1000000000.0f;

// This is null when the game controller is not a SciFiGameCtrl; callers then skip the item lookup
// or the notice.
SciFiGameCtrl* LogCtrl() { return dynamic_cast<SciFiGameCtrl*>(g_GameCtrl); }

// The Gui text used as a format for one wide text; a text without exactly one "%s" gets the
// argument after a space, so that no other conversion reads what was never passed.
wString FormatWithOne(const wString& format, const wString& argument)
{
    // Example: "Picked up %s" with "Rifle" gives "Picked up Rifle"; "Picked up" or "%s %d" gives
    // the text, a space and "Rifle".
    if (FormatConversionKinds(format) != "s")
        return format + wString(u" ") + argument;
    wString text;
    text.Format(format.c_str(), argument.c_str());
    return text;
}

}  // namespace

MissionLogGui::MissionLogGui(bool createChildren) : GameGuiField("MissionLogGui", createChildren)
{
    SetName("MissionLogGui");
    SetDragMode(kDragNever);
    for (DXC_GuiText& text : windowTexts)
        AddChild(&text);
    AddChild(&scrollField);
    for (DXC_GuiFontButton& tab : tabs) {
        tab.SetToggleMode(true);
        tab.SetState(1);  // every kind shows until the player chooses
        AddChild(&tab);
    }
    AddChild(&emptyText);
    // The empty-log text stays hidden until UpdateList finds nothing to show.
    emptyText.SetOpenState(false);
}

MissionLogGui::~MissionLogGui()
{
    entries.DeleteAll();  // their widgets leave the scroll field before it goes
    // Children leave in the reverse of the order in which the constructor added them.
    RemoveChild(&emptyText);
    for (DXC_GuiFontButton& tab : tabs)
        RemoveChild(&tab);
    RemoveChild(&scrollField);
    for (DXC_GuiText& text : windowTexts)
        RemoveChild(&text);
}

bool MissionLogGui::BuildText(int32_t kind, const String& key, wString& text, const char*& notice) const
{
    LocalText& database = LocalText::Get();
    switch (kind) {
    case kNews:
    case kMission:
        // The id is bound, never pasted: a quote in it is part of the id.
        // A missing row leaves the database's own error text, which the entry shows.
        database.RunQuery("SELECT content FROM MissionLog WHERE ID = ?", {key.c_str()}, 1);
        text = database.GetResultRows().GetSize() > 0 ? database.GetResultRows().GetAt(0)->text : wString();
        notice = kind == kNews ? "logupdate_news" : "logupdate_mission";
        return true;
    case kItem: {
        SciFiGameCtrl* ctrl = LogCtrl();
        // Without a controller or a known item, the key stands as the name and no picture is
        // shown.
        ItemBase* item = ctrl ? ctrl->FindItem(key.c_str(), false) : nullptr;
        wString name(key.c_str());
        if (item) {
            text = wString(u"|i'") + wString(item->m_Img.c_str()) + wString(u"'\n");
            name = item->GetLocalizedName();
        }
        text += FormatWithOne(GetGuiDBText("missionlog", "itemPickedUp"), name);
        wString info(key.c_str());
        // The info text is added on its own line only when the lookup succeeds and gives text.
        if (DBGetField(info, "Items", "info") && !info.IsEmpty())
            text += wString(u"\n") + info;
        notice = "logupdate_event";
        return true;
    }
    case kBook: {
        // A linear scan over the log: a book with the same key makes BuildText return false, so
        // AddEntry adds nothing, plays no sound and shows no notice.
        for (int32_t i = 0; i < entries.GetSize(); ++i) {
            const Entry* entry = entries.GetAt(i);
            if (entry->kind == kBook && entry->key == key)
                return false;
        }
        wString caption(key.c_str());
        if (!DBGetField(caption, "books", "caption"))
            caption = wString();
        wString content(key.c_str());
        DBGetField(content, "books", "content");
        text = caption.IsEmpty() ? content : caption + wString(kBookSpacer) + content;
        notice = "logupdate_information";
        return true;
    }
    default:
        notice = nullptr;  // a kind of no tab: kept and saved, never shown
        return true;
    }
}

void MissionLogGui::AddEntry(int32_t kind, const String& key)
{
    wString text;
    const char* notice = nullptr;
    if (!BuildText(kind, key, text, notice))
        return;
    Entry* entry = entries.GetBySlot(entries.Add());
    entry->kind = kind;
    entry->key = key;
    // The new entry is appended, so its index is the last; firstNewEntry only takes it when no
    // earlier entry is still new.
    if (firstNewEntry == -1)
        firstNewEntry = entries.GetSize() - 1;
    layoutDirty = 1;

    int32_t width, height;
    scrollField.GetSize(width, height);
    scrollField.AddChild(&entry->captionBar);
    entry->captionBar.SetSize(width, kCaptionHeight);
    entry->captionBar.AddChild(&entry->caption);
    // An unknown kind gets an empty caption; its null notice later skips the sound and the notice.
    const bool known = kind >= 0 && kind < kKinds;
    entry->caption.SetText(known ? GetGuiDBText("missionLog", kCaptionKeys[kind]) : wString());
    entry->caption.SetColour(kLogCaptionColour);
    scrollField.AddChild(&entry->content);
    entry->content.Reset();
    entry->content.AddLine(wString(kTextColour) + text);
    int32_t contentW, contentH;
    entry->content.GetSize(contentW, contentH);
    entry->content.SetSize(width, contentH);
    // The text is fitted to its height only with a graphics device, so a server builds the entry
    // without layout.
    if (gfx && gfx->HasDevice())
        entry->content.FitHeight(0, 0, INT32_MAX);

    // The vertical bar goes to 0, the top, where UpdateList places the newest entry.
    scrollField.GetBar(1).SetValue(std::min(0.0f, kScrollLimit));
    UpdateList();
    if (!notice)
        return;
    PlaySound("QuestReceived", nullptr, nullptr, 0);
    if (SciFiGameCtrl* ctrl = LogCtrl())
        ctrl->GetWorld().ShowTextMessage(kNoticeSeconds, u"%s", GetGuiDBText("missionLog", notice).c_str());
}

void MissionLogGui::Clear()
{
    firstNewEntry = -1;
    entries.DeleteAll();
}

void MissionLogGui::UpdateList()
{
    int32_t y = 0;
    bool anyShown = false;
    // The walk runs from the last, newest, entry down, so the newest is stacked at the top, and a
    // gap goes only between two shown entries. Example with caption bars 24 high and texts 40 and
    // 60 high: caption at 0, text at 34, then caption at 94, text at 128, total 188.
    for (int32_t i = entries.GetSize() - 1; i >= 0; --i) {
        Entry* entry = entries.GetAt(i);
        // An entry shows only when its kind has a tab and that tab is down; other entries are
        // hidden, not removed.
        const bool shown = entry->kind >= 0 && entry->kind < kKinds && tabs[entry->kind].IsDown();
        if (!shown) {
            entry->captionBar.SetOpenState(false);
            entry->content.SetOpenState(false);
            continue;
        }
        if (anyShown)
            y += kEntryGap;
        anyShown = true;
        int32_t x, unused, width, height;
        entry->captionBar.GetPos(x, unused);
        entry->captionBar.SetPos(x, y);
        entry->captionBar.SetOpenState(true);
        entry->captionBar.GetSize(width, height);
        y += height + kCaptionGap;
        entry->content.GetPos(x, unused);
        entry->content.SetPos(x, y);
        entry->content.SetOpenState(true);
        entry->content.GetSize(width, height);
        y += height;
    }
    if (anyShown) {
        emptyText.SetOpenState(false);
    } else {
        // Each down tab overwrites the text, so the last down tab in tab order wins.
        for (int32_t kind = 0; kind < kKinds; ++kind) {
            if (!tabs[kind].IsDown())
                continue;
            emptyText.SetText(GetGuiDBText("missionLog", kEmptyKeys[kind]));
            emptyText.SetOpenState(true);
        }
    }
    int32_t width, height;
    scrollField.GetContent().GetSize(width, height);
    // The scroll bars are laid out for the stacked height y.
    scrollField.LayoutBars(width, y);
    layoutDirty = 0;
}

void MissionLogGui::SetOpenState(bool open)
{
    // Only the step from closed to open with a new entry scrolls to the top and clears the new
    // mark; reopening an open window changes nothing.
    if (open && !IsOpen() && firstNewEntry >= 0) {
        layoutDirty = 1;
        scrollField.GetBar(1).SetValue(0.0f);
        firstNewEntry = -1;
    }
    DXC_GuiTexFieldEx::SetOpenState(open);
}

void MissionLogGui::Render()
{
    bool clicked = false;
    for (DXC_GuiFontButton& tab : tabs)
        clicked = tab.GetClicks(true) > 0 || clicked;  // every tab's count is read
    if (clicked)
        UpdateList();
    // The clock text is set again from the local time of day on every frame.
    windowTexts[kClockText].SetText(wString(Platform::FormatTime24(Platform::GetLocalTimeOfDay()).c_str()));
    DXC_GuiTexFieldEx::Render();
}
