// SciFiGameCtrl: which game windows exclude each other and pause the game, the heads-up display,
// the item information on mouse-over, the highlight of the element under the pointer and the
// object dragged with the pointer. The server constructs the windows but never opens one, so
// nothing here changes its state.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "base/GameOptions.h"
#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/InputState.h"
#include "game/ctrl/StateManager.h"
#include "game/objects/CreatureObj.h"
#include "game/objects/ItemBase.h"

#include <cstdint>

// Nothing changes while the pause menu or the trade window is open. Otherwise the other two
// windows are closed and chat loses focus. The window toggles only when both others report closed,
// so through these calls at most one of the three sheet windows is open.
void SciFiGameCtrl::ToggleGameWindow(DXC_GuiField& window, DXC_GuiField& other1, DXC_GuiField& other2)
{
    if (m_PauseMenu.IsOpen() || m_TradeWindow.IsOpen())
        return;
    other1.SetOpenState(false);
    other2.SetOpenState(false);
    m_ChatWindow.SetActive(false);
    if (!other1.IsOpen() && !other2.IsOpen())
        window.ToggleOpen();
}

void SciFiGameCtrl::ToggleCharacterWindow() { ToggleGameWindow(m_CharacterWindow, m_SkillTreeWindow, m_MissionLogWindow); }

void SciFiGameCtrl::ToggleSkillTreeWindow() { ToggleGameWindow(m_SkillTreeWindow, m_MissionLogWindow, m_CharacterWindow); }

void SciFiGameCtrl::ToggleMissionLogWindow() { ToggleGameWindow(m_MissionLogWindow, m_SkillTreeWindow, m_CharacterWindow); }

void SciFiGameCtrl::CloseSheetWindows()
{
    m_SkillTreeWindow.SetOpenState(false);
    m_CharacterWindow.SetOpenState(false);
    m_MissionLogWindow.SetOpenState(false);
}

// The pause menu and the game's pause go together; over the options the key closes only them.
void SciFiGameCtrl::TogglePauseMenu()
{
    CloseSheetWindows();
    m_ChatWindow.SetActive(false);
    // With the options open, only the options close. The pause menu and the pause flag stay as
    // they are.
    if (m_OptionsWindow.IsOpen()) {
        m_OptionsWindow.ToggleOpen();
        return;
    }
    m_PauseMenu.ToggleOpen();
    TogglePause();
}

// The game is paused exactly while the help is open, whatever paused it before.
void SciFiGameCtrl::ToggleHelp()
{
    CloseSheetWindows();
    m_ChatWindow.SetActive(false);
    m_HelpWindow.ToggleOpen();
    // The flags are compared rather than flipped. For example, opening the help while unpaused
    // gives 1 against 0, so the game pauses; opening it while already paused gives 1 against 1, so
    // nothing toggles.
    if ((m_HelpWindow.IsOpen() != 0) != (GetPauseFlag() != 0))
        TogglePause();
}

void SciFiGameCtrl::CloseGameWindows()
{
    // While the pause menu is open, no window closes.
    if (m_PauseMenu.IsOpen())
        return;
    CloseSheetWindows();
    m_TradeWindow.Close(0);
}

void SciFiGameCtrl::StartTrade(WorldElem* partner)
{
    // A second trade request is ignored while a trade is open.
    if (m_TradeWindow.IsOpen())
        return;
    CloseSheetWindows();
    m_TradeWindow.Open(partner);
}

void SciFiGameCtrl::CloseItemInfoWindows()
{
    for (ItemInfoGui& box : m_ItemInfoBoxes)
        box.SetOpenState(false);
}

void SciFiGameCtrl::ShowHud()
{
    m_HudMainBar.SetOpenState(true);
    m_HudSkills.SetOpenState(true);
    m_MiniMapWindow.SetOpenState(true);
    m_ChatWindow.SetOpenState(true);
    m_OverlayField.SetOpenState(true);
    // ResetGuiState and HandleGuiInput read this flag to decide whether the mini map shows.
    m_HudShown = 1;
}

void SciFiGameCtrl::ResetGuiState(int32_t flag)
{
    // Closed through TogglePauseMenu so the pause ends with it. This happens only when the game is
    // actually paused.
    if (m_PauseMenu.IsOpen() && IsPaused())
        TogglePauseMenu();
    GameServer::ResetGuiState(flag);
    m_MiniMapWindow.SetOpenState(m_HudShown != 0);
}

bool SciFiGameCtrl::IsInGameState() const
{
    const StateManager* stateManager = GetStateManager();
    return stateManager && stateManager->GetState() == kStateGame;
}

void SciFiGameCtrl::HandleGuiInput()
{
    if (g_GuiManager)
        g_GuiManager->UpdateViewport();
    UpdateGui();  // records whether the game was paused
    HandleHudButtons();
    // Only in the game state: the mini map follows the HUD flag and is hidden in view mode 3.
    if (IsInGameState())
        m_MiniMapWindow.SetOpenState(m_HudShown != 0 && GetViewMode() != 3);
}

void SciFiGameCtrl::PlayGuiClick(int32_t kind)
{
    // Only kinds 0 and 1 make a sound.
    if (kind == 0 || kind == 1)
        m_World.PlaySound("GuiClick", 0.0f, false, true);
}

// Called each frame for the item under the pointer. The info box opens once the pointer has stayed
// on the same item long enough. For example, with a delay of 0.5 and frames of 0.1, the first call
// starts the wait at 0, and the box opens on the sixth call.
void SciFiGameCtrl::HoverItem(ItemBase* item, int32_t x, int32_t y, WorldElem* owner, bool trading, bool showPrice,
                              float priceFactor)
{
    m_ItemHoveredThisFrame = 1;
    const bool dragging = g_GuiManager && g_GuiManager->GetDragObject();
    // Left shift or s_ItemInfoAlways makes the wait full at once, so the box opens on this same
    // call.
    const bool atOnce = (m_Keys && m_Keys->IsKeyDown(InputState::kLeftShift)) || s_ItemInfoAlways;
    if (atOnce) {
        m_HoveredItem = item;
        m_HoverStart[0] = x;
        m_HoverStart[1] = y;
        m_HoverWait = double(g_Options.mouseOverDelay);
    }
    if (item && m_HoveredItem.Get() == item) {
        if (m_HoverWait >= double(g_Options.mouseOverDelay) && !dragging) {
            ItemInfoGui& box = m_ItemInfoBoxes[0];
            box.SetItem(item, trading, showPrice, priceFactor);
            box.SetOwner(owner);
            box.SetAnchor(x, y);
            box.SetOpenState(true);
            box.SetPos(x, y);
            box.BringToFront(true);
            return;
        }
        // 64-bit squares keep large moves from overflowing. For example, dx 3 and dy 4 give 25
        // against a distance of 5 squared, which is 25, so the wait goes on.
        const int64_t dx = x - m_HoverStart[0], dy = y - m_HoverStart[1];
        const int64_t distance = g_Options.mouseOverDelayInt;
        if (!dragging && dx * dx + dy * dy <= distance * distance) {
            m_HoverWait += double(g_LastFrameTime);
            return;
        }
    }
    // A different item, no item, a drag or a move beyond the distance restarts the wait from here.
    m_HoveredItem = item;
    m_HoverStart[0] = x;
    m_HoverStart[1] = y;
    m_HoverWait = 0.0;
}

// 0 no highlight, 1 the plain one, 2 a fallen body that can be raised, 3 an attack target.
int32_t SciFiGameCtrl::GetHighlightKind(WorldElem* element)
{
    // Only the element under the pointer can be highlighted.
    if (!element || element != m_PointedElement.Get())
        return 0;
    CreatureObj* hero = GetMainChar();
    if (!element->IsCreature()) {
        // A non-creature is highlighted plainly, except a pickable item the hero treats as an
        // enemy, which shows as an attack target when attack highlighting is on.
        const bool pickable = element->m_TypeCode == ElemType::kItem && element->m_ObjValues.pickUp != 0;
        if (pickable && m_HighlightAttackTarget && hero && hero->IsEnemyOf(element, true) != 0)
            return 3;
        return 1;
    }
    // A creature with a negative party gets no highlight.
    if (element->GetParty() < 0)
        return 0;
    if (CanRaiseFallen(element))
        return 2;
    const bool hostile = hero && element->IsEnemyOf(hero, true) != 0;
    if (!m_HighlightAttackTarget)
        return hostile ? 0 : 1;
    return hostile ? 3 : 1;
}

// A dead creature that the hero's active skill is made to work on.
bool SciFiGameCtrl::CanRaiseFallen(WorldElem* element)
{
    if (!element->IsDead())
        return false;
    // The hero's skill 1 decides this, through its highlightDeadMonsters flag.
    const SkillTreeEntry* skill = GetMainCharSkill(1, false, false);
    return skill && skill->highlightDeadMonsters;
}

bool SciFiGameCtrl::IsEscapeBlocked()
{
    // A drag in progress always blocks escape, and s_EscapeOverride never unblocks it.
    if (g_GuiManager && g_GuiManager->GetDragObject())
        return true;
    if (s_EscapeOverride)
        return false;
    CreatureObj* hero = GetMainChar();
    // Otherwise escape is blocked only when the hero is missing or dead, the game state is on, and
    // the pause menu is open.
    return (!hero || hero->IsDead()) && IsInGameState() && m_PauseMenu.IsOpen();
}

// The client's key pass acts on the request (see HandleClientKeys).
void SciFiGameCtrl::RequestPauseMenu() { m_PauseRequested = true; }

bool SciFiGameCtrl::IsInputBlocked() { return m_DialogWindow.IsOpen() != 0; }

void SciFiGameCtrl::OpenDialogWindow() { m_DialogWindow.Open(1); }

bool SciFiGameCtrl::IsSubWindowShown() { return m_TextViewer.IsOpen() != 0; }

bool SciFiGameCtrl::CanActOnKeys() { return !IsSubWindowShown() && !m_ChatWindow.IsActive(); }

void SciFiGameCtrl::DropDraggedObject()
{
    if (!g_GuiManager)
        return;
    // The drag icon, the drag object and the pointer's inventory are cleared together.
    g_GuiManager->SetDragIcon(nullptr, false, nullptr, 1.0f);
    g_GuiManager->SetDragObject(nullptr, nullptr, nullptr);
    m_PointerInventory.Clear(true);
}

ItemBase* SciFiGameCtrl::TakeDraggedItem(bool remove)
{
    // Only the first item of the pointer's inventory counts. It is removed only on request, and
    // the same pointer is returned either way.
    if (m_PointerInventory.GetCount() < 1)
        return nullptr;
    auto* item = dynamic_cast<ItemBase*>(m_PointerInventory.GetItem(0));
    if (item && remove)
        m_PointerInventory.RemoveItem(0, -1, false);
    return item;
}
