// TradeGui: the accordion of the stock's categories, the money figures, the links to the player
// character and the merchant, and the trade-open flag.
#include "game/gui/TradeGui.h"

#include "engine/gui/DXC_GuiManager.h"
#include "game/objects/ItemBase.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "world/Inventory.h"

namespace {

// The equipment inventory each slot shows, in slot order.
constexpr int32_t kSlotEquipment[TradeGui::kSlots] = {0, 1, 2};

// Plain decimal, with a leading minus when the value is negative.
wString FormatFigure(int32_t value)
{
    wString text;
    text.Format(u"%d", int(value));
    return text;
}

}  // namespace

// Category buttons in toggle mode stay down until clicked again, so several can be down at once.
// The stock filter starts on category 0. The closing SetOpenState goes through this class's
// override, which also sets the trade flag.
TradeGui::TradeGui(bool createChildren) : GameGuiField("TradeGui", createChildren)
{
    SetName("TradeGui");
    SetDragMode(kDragNever);
    for (ItemHolderGui& slot : m_Slots)
        AddChild(&slot);
    AddChild(&m_Grid);
    AddChild(&m_Stock);
    AddChild(&m_Panel);
    for (DXC_GuiText& text : m_Texts)
        AddChild(&text);
    for (DXC_GuiTexButton& button : m_Categories) {
        button.SetToggleMode(true);
        AddChild(&button);
    }
    m_Stock.GetGrid().SetTradeMode(ItemDragBase::kMerchantStock);
    m_Stock.SetFilter(&TradeGui::IsInCategory, m_OpenCategory);
    SetOpenState(false);
}

// The categories cover every type exactly once, and a null item is in none. Example: type 201 is
// category 2; types 5 and -1 both fall into category 3.
bool TradeGui::IsInCategory(ItemBase* item, int32_t category)
{
    if (!item)
        return false;
    const int32_t type = item->m_EquipmentType;
    switch (category) {
    case 0: return type == 0;
    case 1: return type == 1 || type == 2;
    case 2: return type >= 200 && type <= 202;
    default: return !(type >= 0 && type <= 2) && !(type >= 200 && type <= 202);
    }
}

// When refused, the trade flag and the open state are both left unchanged.
void TradeGui::SetOpenState(bool open)
{
    // An item on the cursor would be left over a window that vanished or appeared under it.
    if (g_GuiManager && g_GuiManager->GetDragObject())
        return;
    s_TradeWindowOpen = open ? 1 : 0;
    DXC_GuiTexFieldEx::SetOpenState(open);
}

// The partner and its inventory are held through SmartPtr. No partner gives the stock no source.
// If the open is refused because of a dragged item, the partner, stock and reset totals still stay
// set.
void TradeGui::Open(WorldElem* partner)
{
    m_Partner = partner;
    m_PartnerInventory = partner ? partner->m_Inventory : nullptr;
    m_BuyTotal = 0;
    m_SellTotal = 0;
    m_Stock.SetSource(m_PartnerInventory.Get());
    SetOpenState(true);
}

void TradeGui::Close(int32_t keepGoods)
{
    (void)keepGoods;
    SetOpenState(false);
}

void TradeGui::SetCharacter(CreatureObj* creature)
{
    // The casts select GameGuiField's SetCharacter on the window's children. Inventories are
    // linked only for a CreatureObj_SF, and each linked equipment inventory is given the hero as
    // owner.
    GameGuiField::SetCharacter(creature);
    static_cast<GameGuiField&>(m_Grid).SetCharacter(creature);
    auto* hero = dynamic_cast<CreatureObj_SF*>(creature);
    if (hero)
        m_Grid.SetInventory(hero->m_Inventory);
    for (int32_t i = 0; i < kSlots; i++) {
        static_cast<GameGuiField&>(m_Slots[i]).SetCharacter(creature);
        if (!hero)
            continue;
        Inventory* equipment = hero->GetEquipmentInventory(kSlotEquipment[i]);
        m_Slots[i].SetInventory(equipment);
        if (equipment)
            equipment->SetOwner(hero);
    }
}

// Widths are kept and heights replaced. Example: closed 20, open 30, button 1 down and a stock 200
// high give y values 93, 113, stock at 143, then 343 and 363. With no button down, the stock keeps
// its place and m_OpenCategory keeps its last value.
void TradeGui::LayoutCategories()
{
    int32_t y = kStockY;
    for (int32_t i = 0; i < kCategories; i++) {
        DXC_GuiTexButton& button = m_Categories[i];
        int32_t width = 0;
        int32_t height = 0;
        button.GetSize(width, height);
        button.SetPos(kButtonX, y);
        button.SetSize(width, button.IsDown() ? m_OpenHeight : m_ClosedHeight);
        y += button.IsDown() ? m_OpenHeight : m_ClosedHeight;
        if (button.IsDown()) {
            m_Stock.SetPos(kButtonX, y);
            int32_t gridWidth = 0;
            int32_t gridHeight = 0;
            m_Stock.GetSize(gridWidth, gridHeight);
            y += gridHeight;
            m_OpenCategory = i;  // with several on, the last one wins the grid
        }
    }
    m_Stock.SetFilter(&TradeGui::IsInCategory, m_OpenCategory);
    m_Stock.Update();
}

void TradeGui::Render()
{
    // Reading clears a button's clicks. After the first clicked button, later ones keep their
    // clicks until the next frame.
    for (DXC_GuiTexButton& button : m_Categories) {
        if (button.GetClicks(true) > 0) {
            LayoutCategories();
            break;
        }
    }
    WorldElem* player = GetCharacter();
    // Example: gold 500, sold 120 and bought 300 show 320 after the trade. Without a character,
    // gold counts as 0.
    const int32_t gold = player ? player->GetGold() : 0;
    m_Texts[kGoldAfterTrade].SetText(FormatFigure(gold + m_SellTotal - m_BuyTotal));
    m_Texts[kGold].SetText(FormatFigure(gold));
    m_Texts[kBuyTotal].SetText(FormatFigure(m_BuyTotal));
    m_Texts[kSellTotal].SetText(FormatFigure(m_SellTotal));
    DXC_GuiTexFieldEx::Render();
}
