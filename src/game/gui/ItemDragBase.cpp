// ItemDragBase: the cell geometry, the cursor release, the drawing of one item and the trade
// payment shared by item slots and inventory grids.
#include "game/gui/ItemDragBase.h"

#include "engine/gfx/DXC_Gfx.h"
#include "engine/gfx/DXC_Texture.h"
#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "game/objects/CreatureObj.h"
#include "game/objects/ItemBase.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/Item_SF.h"
#include "world/ItemDragRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kSocketBox = 50;  // pixels of a socketed item's picture
// This blend mode is used while one item's picture is drawn at its alpha; DrawItem sets
// kRestoredBlendMode again at the end.
constexpr int32_t kFadeBlendMode = 10;

// Overlay picture by footprint and socket count; -1 for a footprint without overlays.
int32_t SocketPictureIndex(int32_t width, int32_t height, int32_t sockets)
{
    // Only 2x2, 2x3 and 3x2 footprints have overlays, numbered 0 to 6, and counts above a
    // footprint's most use its last overlay. A 2x3 item with 5 sockets gives 2 + 3 - 1 = 4; a 2x2
    // item with 1 socket gives 0.
    int32_t first = -1, most = 0;
    if (width == 2 && height == 2) {
        first = 0;
        most = 2;
    } else if (width == 2 && height == 3) {
        first = 2;
        most = 3;
    } else if (width == 3 && height == 2) {
        first = 5;
        most = 2;
    }
    return first < 0 ? -1 : first + std::min(sockets, most) - 1;
}

// Each colour channel is clamped to 0..1 and truncated, so 0.5 gives 127.
uint8_t ToByte(float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f); }

}  // namespace

ItemBase* GetCarriedItem()
{
    if (!g_GuiManager || !g_GuiManager->GetDragObject())
        return nullptr;
    // The record is trusted only by its name, so a drag object of another kind yields null rather
    // than a bad cast.
    if (std::strcmp(g_GuiManager->GetDragObjectName(), ItemDragRecord::kDragName) != 0)
        return nullptr;
    const auto* record = static_cast<const ItemDragRecord*>(g_GuiManager->GetDragObject());
    return dynamic_cast<ItemBase*>(record->GetItem());
}

// Item actions stay allowed with no owner, a non-creature owner or a living creature.
bool ItemDragBase::IsBlockedOwner(WorldElem* owner) { return owner && owner->IsCreature() && owner->IsDead(); }

ItemDragBase::ItemDragBase() { SetName("ItemDragBase"); }

// Null when there is no game controller or it is not a SciFiGameCtrl.
SciFiGameCtrl* ItemDragBase::Ctrl() { return dynamic_cast<SciFiGameCtrl*>(g_GameCtrl); }

void ItemDragBase::PlayGuiSound(const char* name)
{
    if (g_GameCtrl)
        g_GameCtrl->PlayWorldSound(name);
}

void ItemDragBase::OnOpenChanged(bool open)
{
    if (!open)
        ReleaseCursor(false);
    DXC_GuiField::OnOpenChanged(open);
}

void ItemDragBase::GetCellSize(float& width, float& height) const
{
    // Every failure path leaves zero sizes, which GetCellAt treats as no grid. A 320 by 240 field
    // over an 8 by 6 grid gives 40 by 40 cells.
    width = height = 0.0f;
    const Inventory* inventory = m_Inventory.Get();
    int32_t columns = 0, rows = 0;
    if (inventory)
        inventory->GetGridSize(columns, rows);
    if (columns < 1 || rows < 1)
        return;
    width = float(right - left) / float(columns);
    height = float(bottom - top) / float(rows);
}

bool ItemDragBase::GetCellAt(int32_t x, int32_t y, int32_t& column, int32_t& row) const
{
    Inventory* inventory = m_Inventory.Get();
    float cellWidth, cellHeight;
    GetCellSize(cellWidth, cellHeight);
    if (!inventory || cellWidth <= 0.0f || cellHeight <= 0.0f)
        return false;
    // floor rather than truncation maps a point just left of or above the field to cell -1 instead
    // of 0: x = -5 with 40-pixel cells gives -1.
    const int32_t c = int32_t(std::floor(float(x) / cellWidth));
    const int32_t r = int32_t(std::floor(float(y) / cellHeight));
    int32_t position = -1;
    // A cell is refused only when QueryCell reports it blocked with no item there; a cell covered
    // by an item is always accepted, so items can be hit.
    if (inventory->QueryCell(c, r, &position, nullptr, nullptr) && position < 0)
        return false;
    column = c;
    row = r;
    return true;
}

int32_t ItemDragBase::GetItemIndexAt(int32_t column, int32_t row) const
{
    Inventory* inventory = m_Inventory.Get();
    if (!inventory)
        return -1;
    // Each item's footprint is tested from its top-left grid cell; the first match wins, so
    // overlapping entries resolve to the lower index.
    for (int32_t position = 0; position < inventory->GetCount(); position++) {
        InventoryItem* item = inventory->GetItem(position);
        if (!item)
            continue;
        int32_t x = 0, y = 0;
        inventory->GetGridCell(*item, x, y);
        if (column >= x && column < x + item->m_DimX && row >= y && row < y + item->m_DimY)
            return position;
    }
    return -1;
}

void ItemDragBase::ReleaseCursor(bool take)
{
    SciFiGameCtrl* ctrl = Ctrl();
    // The controller's answer matters only with take false; with take true the drag is cleared
    // whatever it returns.
    if (ctrl && ctrl->TakeDraggedItem(take) && !take)
        return;  // still carried: the drag goes on
    if (g_GuiManager) {
        g_GuiManager->SetDragIcon(nullptr, false, nullptr, 1.0f);
        g_GuiManager->SetDragObject(nullptr, nullptr, nullptr);
    }
    m_HoveredIndex = -1;
}

void ItemDragBase::DrawItem(ItemBase* item, int32_t l, int32_t t, int32_t r, int32_t b, bool showCount,
                            bool showSockets, uint8_t alpha)
{
    DXC_Texture* icon = item ? item->m_Picture : nullptr;
    if (!icon || !icon->IsValid() || !gfx || !gfx->HasDevice())
        return;
    float iconWidth, iconHeight;
    icon->GetDrawSize(iconWidth, iconHeight);
    if (iconWidth <= 0.0f || iconHeight <= 0.0f)
        return;
    // The tighter axis sets the scale: an 80 by 120 rectangle and a 64 by 64 icon give 1.25, an 80
    // by 80 picture drawn 20 pixels down.
    const float scale = std::min(float(r - l) / iconWidth, float(b - t) / iconHeight);
    const int32_t width = int32_t(iconWidth * scale), height = int32_t(iconHeight * scale);
    const int32_t x = l + (r - l - width) / 2, y = t + (b - t - height) / 2;
    int32_t rect[4] = {x, y, x + width, y + height};
    // Swapping the left and right x makes the stretched draw come out reversed.
    if (item->m_MirrorImg)
        std::swap(rect[0], rect[2]);
    const uint8_t drawAlpha = item == GetCarriedItem() ? kCarriedAlpha : alpha;
    gfx->SetBlendMode(kFadeBlendMode, drawAlpha, 0);
    // The tint is opaque ARGB built from the item's three colour channels.
    const uint32_t tint = 0xFF000000u | uint32_t(ToByte(item->m_PicCol[0])) << 16 |
                          uint32_t(ToByte(item->m_PicCol[1])) << 8 | uint32_t(ToByte(item->m_PicCol[2]));
    DXC_GuiTexField::DrawStretched(gfx, *icon, rect, tint);

    // Only Item_SF items have sockets drawn; other items count as having 0 sockets.
    auto* game = dynamic_cast<Item_SF*>(item);
    SciFiGameCtrl* ctrl = Ctrl();
    const int32_t sockets = game ? game->GetSocketCount() : 0;
    if (showSockets && sockets > 0 && ctrl) {
        const int32_t picture = SocketPictureIndex(item->m_DimX, item->m_DimY, sockets);
        if (picture >= 0) {
            int32_t whole[4] = {l, t, r, b};
            DXC_GuiTexField::DrawStretched(gfx, ctrl->GetSocketPicture(picture), whole, 0xFFFFFFFFu);
        }
        DynaMem<String, 4>& names = game->GetSocketedNames();
        const bool alongWidth = item->m_DimX >= item->m_DimY;
        const int32_t length = alongWidth ? item->m_DimX : item->m_DimY;
        for (int32_t i = 0; i < names.GetSize(); i++) {
            DXC_Texture* picture = ctrl->GetItemPicture(names.GetAt(i)->c_str());
            if (!picture)
                continue;  // a socketed item the game no longer knows
            // Socketed pictures run along the longer side from its far end, with the other axis
            // fixed at the bottom or right edge. A 3-wide item gives 1, 0.5 and 0 for i = 0, 1, 2,
            // and a 120-pixel rectangle puts the first 50-pixel box at l + 70.
            const float along = length > 1 ? 1.0f - float(i) / float(length - 1) : 1.0f;
            const float fx = alongWidth ? along : 1.0f, fy = alongWidth ? 1.0f : along;
            const int32_t boxLeft = l + int32_t(float(r - l - kSocketBox) * fx);
            const int32_t boxTop = t + int32_t(float(b - t - kSocketBox) * fy);
            int32_t box[4] = {boxLeft, boxTop, boxLeft + kSocketBox, boxTop + kSocketBox};
            DXC_GuiTexField::DrawStretched(gfx, *picture, box, 0xFFFFFFFFu);
        }
    }
    // The count appears for any stackable item, even at one unit, in the manager's default font
    // when there is one.
    if (showCount && item->m_Pile > 1) {
        if (DXC_Font* font = manager ? manager->GetDefaultFont() : nullptr)
            gfx->SetFont(font, 0.0f, 0);
        gfx->PrintfRightW(POINT{r, t}, u"%i", item->m_Count);
    }
    gfx->SetBlendMode(kRestoredBlendMode, 255, 0);
}

bool ItemDragBase::IsFreeTrade(int32_t sourceMode, WorldElem* source) const
{
    // A trade is free with no owner or no source, or when both the source place and this field are
    // own inventories; any merchant side makes it a priced trade.
    return !GetOwner() || !source || (sourceMode == kOwnInventory && m_TradeMode == kOwnInventory);
}

int32_t ItemDragBase::GetTradePrice(ItemBase* item, int32_t sourceMode, WorldElem* source, int32_t count) const
{
    if (!item || IsFreeTrade(sourceMode, source))
        return 0;
    float factor = 1.0f;
    // Only a merchant grid applies a factor, the source creature's trade rate; a non-creature
    // source keeps 1.
    if (m_TradeMode == kMerchantStock) {
        auto* seller = source->IsCreature() ? dynamic_cast<CreatureObj*>(source) : nullptr;
        factor = seller ? seller->m_Stats.tradeRate : 1.0f;
    }
    const int64_t units = count == kWholeStack ? item->m_Count : count;
    // The unit price times the factor is rounded up before multiplying by units, in 64 bits, then
    // clamped: price 15 at rate 0.3 gives ceil(4.5) = 5, so 4 units cost 20.
    const int64_t price = int64_t(std::ceil(double(item->GetPrice()) * double(factor))) * units;
    return int32_t(std::clamp<int64_t>(price, INT32_MIN, INT32_MAX));
}

bool ItemDragBase::CanAfford(ItemBase* item, int32_t sourceMode, WorldElem* source, int32_t extraMoney,
                             int32_t count) const
{
    // A merchant grid never checks gold. Elsewhere the price must not exceed the owner's gold plus
    // extraMoney, compared in 64 bits so the sum cannot overflow.
    if (IsFreeTrade(sourceMode, source) || m_TradeMode == kMerchantStock)
        return true;
    return int64_t(GetTradePrice(item, sourceMode, source, count)) <= int64_t(GetOwner()->GetGold()) + extraMoney;
}

bool ItemDragBase::PayForItem(ItemBase* item, int32_t sourceMode, WorldElem* source, int32_t count)
{
    if (!item || IsFreeTrade(sourceMode, source))
        return true;
    WorldElem* owner = GetOwner();
    const int32_t price = GetTradePrice(item, sourceMode, source, count);
    // This is the only refusal, and it is checked before any gold moves, so a false return leaves
    // both purses unchanged.
    if (m_TradeMode == kOwnInventory && owner->GetGold() < price)
        return false;
    // The source gains gold only when it gave from its own inventory, and the owner pays only in
    // an own-inventory field. So selling to a merchant pays the seller without charging the
    // merchant, and buying charges the buyer without paying the merchant.
    if (sourceMode == kOwnInventory)
        source->AddGold(price);
    if (m_TradeMode == kOwnInventory)
        owner->AddGold(-price);
    // The callback reports the price for every non-money item, whichever side paid.
    if (item->GetMoneyValue() < 1 && m_MoneyChanged)
        m_MoneyChanged(price, m_MoneyUser);
    PlayGuiSound("gui_trading_money");
    return true;
}

void ItemDragBase::ShowItemInfo(ItemBase* item, int32_t x, int32_t y)
{
    // The box is told whether this is a merchant grid and gets this field's price display
    // settings.
    if (SciFiGameCtrl* ctrl = Ctrl())
        ctrl->HoverItem(item, x, y, GetOwner(), m_TradeMode == kMerchantStock, m_ShowPrice != 0, m_PriceFactor);
}
