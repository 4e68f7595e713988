// JoinGui: the client's window for choosing a game server: the servers announcing themselves on
// the local network, one row each with its name, level, difficulty and address, and an address
// input ("host" or "host:port"). Clicking a row copies its address into the input; the address
// the input holds is the window's current choice. The list is refreshed every two seconds while
// the window is drawn; the dedicated server never draws it.
#pragma once
#include "base/DynaMem.h"
#include "base/String.h"
#include "engine/gui/DXC_GuiButton.h"
#include "engine/gui/DXC_GuiInputText.h"
#include "engine/gui/DXC_GuiScrollFieldTmp.h"
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiText.h"

#include <cstdint>

class JoinGui : public DXC_GuiTexFieldEx {
public:
    static constexpr int32_t kRowHeight = 30;
    static constexpr int32_t kCells = 4;  // name, level, difficulty, address
    static constexpr int32_t kLabels = 4;
    static constexpr double kRefreshInterval = 2.0;
    static constexpr uint32_t kChosenColour = 0xFFFFFFFFu;
    static constexpr uint32_t kOtherColour = 0xFF808080u;

    // Where a server is and what it announced.
    struct ServerAddress {
        String host;  // dotted IPv4 address or host name
        String name;
        uint16_t port = 0;
        int32_t level = 0;  // the level progress ID of its current level
        int32_t difficulty = 0;
        uint16_t players = 0;
        uint16_t maxPlayers = 0;
    };
    // One row of the list: the server and its widgets; the cells leave the mouse to the row.
    struct ServerListEntry : ServerAddress {
        DXC_GuiButton row;
        DXC_GuiText cells[kCells];
    };
    using ServerList = DynaMem<ServerListEntry, 10>;

    explicit JoinGui(bool createChildren = true);

    // "host" or "host:port"; a port that is not a whole number in 1 .. 65535 (none, 0, too large,
    // trailing characters) is the game's configured port.
    static ServerAddress ParseAddress(const wString& text, uint16_t defaultPort);

    // The choice from the input and the rows, the refresh, the highlight, then the frame.
    void Render() override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldEx::SetSize(width, height); }

    ServerList& GetServerList() { return m_ServerList; }
    const ServerAddress& GetCurrentChoice() const { return m_Choice; }
    DXC_GuiInputText& GetAddressInput() { return m_Address; }
    DXC_GuiScrollField& GetListField() { return m_List; }
    DXC_GuiText& GetLabel(int32_t index) { return m_Labels[index]; }
    double GetLastRefresh() const { return m_LastRefresh; }

private:
    void Refresh(double now);
    void AddRow(ServerListEntry& entry, int32_t top, int32_t width);
    double Now() const;

    DXC_GuiText m_Title;
    DXC_GuiText m_Hint;
    DXC_GuiText m_Labels[kLabels];
    DXC_GuiInputText m_Address;
    DXC_GuiScrollField m_List;
    ServerList m_ServerList;
    ServerAddress m_Choice;
    double m_LastRefresh = -1.0;
};
