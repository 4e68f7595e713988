// JoinGui: parsing the typed address, the rows of the servers heard, their refresh and highlight.
#include "game/gui/JoinGui.h"

#include "base/Timer.h"
#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/GuiDBText.h"
#include "scifi/ctrl/SciFiGameCtrl.h"

#include <cstdlib>

namespace {

constexpr int32_t kJoinWidth = 800, kJoinHeight = 480;
// The list area starts 8 in from the left and runs from 96 to 400. The cell x values below are
// relative to a row, so the headings add kJoinListLeft.
constexpr int32_t kJoinListLeft = 8, kJoinListTop = 96, kJoinListBottom = 400;
// The row's cells: left, width and alignment.
struct JoinCellPlace {
    int32_t x, width, align;
};
// The cell widths add up to 770, inside the list's width of 800 - 2 x 8 = 784.
constexpr JoinCellPlace kJoinCellPlaces[JoinGui::kCells] = {
    {0, 200, DXC_GuiText::kAlignLeft},
    {200, 250, DXC_GuiText::kAlignCentre},
    {450, 150, DXC_GuiText::kAlignCentre},
    {600, 170, DXC_GuiText::kAlignRight},
};
constexpr int32_t kJoinMaxPort = 65535;
// The window's texts, then the column headings over the cells.
constexpr const char* kJoinTitle = "Join a game";
constexpr const char* kJoinHint = "Choose a server, or type its address (host or host:port)";
constexpr const char* kJoinLabels[JoinGui::kLabels] = {"Server", "Level", "Difficulty", "Address"};

}  // namespace

JoinGui::JoinGui(bool createChildren)
{
    (void)createChildren;  // the window always has its list
    SetName("JoinGui");
    SetSize(kJoinWidth, kJoinHeight);
    m_Title.SetRect(0, 8, kJoinWidth, 40);
    m_Title.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignCentre);
    m_Hint.SetRect(kJoinListLeft, 408, kJoinWidth - kJoinListLeft, 432);
    m_Title.SetText(wString(kJoinTitle));
    m_Hint.SetText(wString(kJoinHint));
    for (int32_t i = 0; i < kLabels; ++i) {
        m_Labels[i].SetText(wString(kJoinLabels[i]));
        m_Labels[i].SetAlignment(kJoinCellPlaces[i].align, DXC_GuiText::kAlignCentre);
        const int32_t left = kJoinListLeft + kJoinCellPlaces[i].x;
        // Each heading sits over its column. Example: "Level" spans 208 to 458 and runs from 64 to
        // 92 in height.
        m_Labels[i].SetRect(left, 64, left + kJoinCellPlaces[i].width, 92);
    }
    m_Address.SetRect(kJoinListLeft, 432, kJoinWidth - kJoinListLeft, 472);
    m_Address.SetMaxLength(255);
    m_List.SetRect(kJoinListLeft, kJoinListTop, kJoinWidth - kJoinListLeft, kJoinListBottom);
    for (DXC_GuiField* field : {static_cast<DXC_GuiField*>(&m_Title), static_cast<DXC_GuiField*>(&m_Hint)})
        AddChild(field);
    for (DXC_GuiText& label : m_Labels)
        AddChild(&label);
    AddChild(&m_Address);
    AddChild(&m_List);
    // The window starts closed.
    SetOpenState(false);
}

JoinGui::ServerAddress JoinGui::ParseAddress(const wString& text, uint16_t defaultPort)
{
    const String narrow(text);
    const std::string whole(narrow.c_str());
    ServerAddress parsed;
    const size_t colon = whole.find(':');
    // The host is everything before the first colon, or the whole text when there is no colon. The
    // port starts as the default.
    parsed.host = String(whole.substr(0, colon).c_str());
    parsed.port = defaultPort;
    if (colon == std::string::npos)
        return parsed;
    const std::string digits = whole.substr(colon + 1);
    // Examples: "host:7777" gives port 7777. "host:", "host:12a" and "a:b:c" keep the default
    // port.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return parsed;  // not a whole number: never a truncated port
    const long port = std::strtol(digits.c_str(), nullptr, 10);
    // Five digits can still exceed the range. "host:99999" and "host:0" keep the default port.
    if (port >= 1 && port <= kJoinMaxPort)
        parsed.port = uint16_t(port);
    return parsed;
}

double JoinGui::Now() const { return manager ? manager->GetTime() : Timer::GetTime(); }

void JoinGui::Render()
{
    SciFiGameCtrl* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
    // The typed text is parsed again every frame, with the controller's server port as the
    // default, or 0 without a controller.
    const ServerAddress parsed = ParseAddress(m_Address.GetText(), ctrl ? ctrl->GetServerPort() : 0);
    if (parsed.host != m_Choice.host || parsed.port != m_Choice.port)
        m_Choice = parsed;
    m_Address.Reset(true);
    for (int32_t i = 0; i < m_ServerList.GetSize(); ++i) {
        ServerListEntry* entry = m_ServerList.GetAt(i);
        // A clicked row makes its address the choice and copies its "host:port" cell into the
        // field. The next frame's parse of that text then yields the same choice.
        if (entry->row.GetClicks(true) > 0) {
            m_Choice = static_cast<const ServerAddress&>(*entry);
            m_Address.SetText(entry->cells[3].GetText());
        }
    }
    const double now = Now();
    // The list is refreshed on the first frame, while m_LastRefresh is negative, and then once
    // each kRefreshInterval has passed.
    if (m_LastRefresh < 0.0 || now - m_LastRefresh > kRefreshInterval)
        Refresh(now);
    for (int32_t i = 0; i < m_ServerList.GetSize(); ++i) {
        ServerListEntry* entry = m_ServerList.GetAt(i);
        // Every row whose host and port equal the choice is highlighted, so duplicate entries
        // light up together.
        const bool chosen = entry->host == m_Choice.host && entry->port == m_Choice.port;
        for (DXC_GuiText& cell : entry->cells)
            cell.SetColour(chosen ? kChosenColour : kOtherColour);
    }
    DXC_GuiTexFieldEx::Render();
}

void JoinGui::Refresh(double now)
{
    m_LastRefresh = now;
    m_ServerList.DeleteAll();  // the rows leave the list field with their entries
    if (SciFiGameCtrl* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl))
        ctrl->CopyServerList(m_ServerList);
    int32_t width = 0, height = 0;
    m_List.GetSize(width, height);
    int32_t bottom = 0;
    // Rows are stacked kRowHeight apart, so bottom ends at their total height, which is passed to
    // LayoutBars.
    for (int32_t i = 0; i < m_ServerList.GetSize(); ++i, bottom += kRowHeight)
        AddRow(*m_ServerList.GetAt(i), bottom, width);
    // An empty list clears the choice. On the next frame a non-empty typed address is parsed again
    // and becomes the choice.
    if (m_ServerList.GetSize() == 0)
        m_Choice = ServerAddress();
    m_List.LayoutBars(width, bottom);
}

void JoinGui::AddRow(ServerListEntry& entry, int32_t top, int32_t width)
{
    entry.row.SetRect(0, top, width, top + kRowHeight);
    entry.row.SetRadioMode(true);
    String key;
    wString texts[kCells];
    texts[0] = wString(entry.name.c_str());
    // Level and difficulty are looked up in the "host" table by number. Example: level 3 uses
    // "level_3".
    key.Format("level_%d", entry.level);
    texts[1] = GetGuiDBText("host", key.c_str());
    key.Format("difficulty_%d", entry.difficulty);
    texts[2] = GetGuiDBText("host", key.c_str());
    // The address cell is what a click copies into the address field, so its "host:port" form must
    // stay parseable by ParseAddress.
    texts[3].FormatNarrow("%s:%d", entry.host.c_str(), int32_t(entry.port));
    for (int32_t c = 0; c < kCells; ++c) {
        DXC_GuiText& cell = entry.cells[c];
        cell.SetText(texts[c]);
        cell.SetRect(kJoinCellPlaces[c].x, 0, kJoinCellPlaces[c].x + kJoinCellPlaces[c].width, kRowHeight);
        cell.SetAlignment(kJoinCellPlaces[c].align, DXC_GuiText::kAlignCentre);
        cell.SetMouseFlags(0);
        entry.row.AddChild(&cell);
    }
    m_List.AddChild(&entry.row);
}
