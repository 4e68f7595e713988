// CharacterGui: the sheet's children, its open-state rule, the preview's turning and the frame's
// texts, experience bar and attribute buttons.
#include "game/gui/CharacterGui.h"

#include "engine/gui/DXC_GuiManager.h"
#include "game/ctrl/GuiDBText.h"
#include "game/objects/ItemBase.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"
#include "scifi/objects/ItemAbilityType.h"

namespace {

// The creature's equipment inventory each slot shows, in slot order.
constexpr int32_t kSlotEquipment[CharacterGui::kEquipmentSlots] = {1, 0, 2};

// Turns a value into its decimal text through a %d format, e.g. 42 becomes "42"; gold, free
// points, level, attributes and weapon damage all go through it.
wString FormatNumber(int32_t value)
{
    wString text;
    text.Format(u"%d", int(value));
    return text;
}

// Without a global GUI manager nothing counts as carried, so open and close requests go through.
bool SomethingOnCursor() { return g_GuiManager && g_GuiManager->GetDragObject() != nullptr; }

}  // namespace

// Registers every child widget with the sheet: the equipment slots, the backpack, the labels, the
// panel fields, the value texts, and for each attribute row its button, name and value.
CharacterGui::CharacterGui(bool createChildren) : GameGuiField("CharacterGui", createChildren)
{
    SetName("CharacterGui");
    SetDragMode(kDragNever);
    for (ItemHolderGui& slot : m_EquipmentSlots)
        AddChild(&slot);
    AddChild(&m_Backpack);
    for (DXC_GuiText& label : m_Labels)
        AddChild(&label);
    DXC_GuiField* fields[] = {&m_PreviewArea, &m_InfoArea, &m_HealthBar, &m_ScrapToggle, &m_InfoButton,
                              &m_PanelTitle,  &m_ExperienceBar, &m_FurtherTexts[0], &m_FurtherTexts[1],
                              &m_FourthButton};
    for (DXC_GuiField* field : fields)
        AddChild(field);
    for (DXC_GuiText& value : m_Values)
        AddChild(&value);
    for (AttributeRow& row : m_Attributes) {
        AddChild(&row.raise);
        AddChild(&row.name);
        AddChild(&row.value);
    }
    m_ScrapToggle.SetToggleMode(true);
    // The sheet starts closed. m_Owner is still null here, so closing only changes the base state
    // and leaves scrap mode alone, unless something already hangs on the cursor, in which case the
    // call does nothing.
    SetOpenState(false);
}

void CharacterGui::SetOpenState(bool open)
{
    if (SomethingOnCursor())
        return;  // the carried item would be left over a closed (or just opened) sheet
    // Opening also drops any drag that ended while the sheet was closed, so the next preview
    // update adds no turn from it.
    if (open) {
        m_PreviewDragging = 0;
        m_DragEnded = 0;
        m_TurnAngle = 0.0f;
        m_PreviewAngle = 0.0f;
    } else if (m_Owner) {
        m_Owner->SetScrapMode(false);
    }
    DXC_GuiTexFieldEx::SetOpenState(open);
}

DXC_GuiField* CharacterGui::OnMouse(int32_t button, int32_t event, int32_t x, int32_t y)
{
    // Only a left-button drag that starts inside the preview area counts; its start position is
    // kept for the turn.
    if (event == kMouseDragStarted && button == 0 && m_PreviewArea.IsPointInside(x, y)) {
        m_PreviewDragging = 1;
        m_DragStart[0] = x;
        m_DragStart[1] = y;
    } else if (m_PreviewDragging && (event == kMouseDropped || event == kMouseReleased)) {
        m_PreviewDragging = 0;
        m_DragEnded = 1;
        m_DragEnd[0] = x;
        m_DragEnd[1] = y;
    }
    // Every event still reaches the base, so the children get their mouse input as well.
    return DXC_GuiTexFieldEx::OnMouse(button, event, x, y);
}

void CharacterGui::SetCharacter(CreatureObj_SF* creature)
{
    // The link is set on the sheet, the backpack and each slot even for a null creature, so all of
    // them clear together; the casts pick the GameGuiField base of these widgets.
    GameGuiField::SetCharacter(creature);
    static_cast<GameGuiField&>(m_Backpack).SetCharacter(creature);
    for (ItemHolderGui& slot : m_EquipmentSlots)
        static_cast<GameGuiField&>(slot).SetCharacter(creature);
    if (!creature)
        return;
    m_Backpack.SetInventory(creature->m_Inventory);
    // Slot i shows equipment kSlotEquipment[i], e.g. slot 0 shows equipment 1; a missing equipment
    // inventory is shown as none and gets no owner.
    for (int32_t i = 0; i < kEquipmentSlots; ++i) {
        Inventory* equipment = GetSlotInventory(i);
        m_EquipmentSlots[i].SetInventory(equipment);
        if (equipment)
            equipment->SetOwner(creature);
    }
    // The title is looked up as "class_" plus the config ID, e.g. an ID "soldier" reads
    // "class_soldier" from the "character" table.
    String key;
    key.Format("class_%s", creature->m_CfgID.c_str());
    GetTitle().SetText(GetGuiDBText("character", key.c_str()));
}

// Null when nothing is linked or the linked character is not a CreatureObj_SF.
CreatureObj_SF* CharacterGui::GetLinkedCharacter() const { return dynamic_cast<CreatureObj_SF*>(GetCharacter()); }

Inventory* CharacterGui::GetSlotInventory(int32_t slot) const
{
    CreatureObj_SF* creature = GetLinkedCharacter();
    // The range check also keeps the kSlotEquipment lookup inside its three entries.
    if (!creature || slot < 0 || slot >= kEquipmentSlots)
        return nullptr;
    return creature->GetEquipmentInventory(kSlotEquipment[slot]);
}

void CharacterGui::Render()
{
    if (CreatureObj_SF* hero = GetLinkedCharacter()) {
        UpdateTexts(*hero);
        UpdateAttributeButtons(*hero);
        // The clicks are read before the owner check, so a toggle click without an owner is used
        // up without effect.
        if (m_ScrapToggle.GetClicks(true) > 0 && m_Owner)
            m_Owner->SetScrapMode(!m_Owner->IsScrapMode());
    }
    DXC_GuiTexFieldEx::Render();
    // The preview is updated after the base draw and only while the sheet is open.
    if (IsOpen())
        UpdatePreview();
}

void CharacterGui::UpdateTexts(CreatureObj_SF& hero)
{
    m_Values[kGold].SetText(FormatNumber(hero.GetGold()));
    m_Values[kName].SetText(hero.GetDisplayName());
    m_Values[kFreePoints].SetText(FormatNumber(hero.GetAdvancePoints()));
    if (ItemBase* weapon = hero.GetWeapon()) {
        m_Values[kWeaponName].SetText(weapon->GetLocalizedName());
        m_Values[kWeaponDamage].SetText(
            FormatNumber(int32_t(weapon->GetAbilityValue(ItemAbilityType::kDamPhys, 0))));
    } else {
        m_Values[kWeaponName].SetText(wString());
    }
    const int32_t level = hero.GetLevel();
    m_Values[kLevel].SetText(FormatNumber(level));
    // Rows 0, 1 and 2 show max health, mana and shield, truncated toward zero, e.g. 99.7 shows
    // "99".
    const float attributes[kAttributes] = {hero.m_Values.maxHealth, hero.m_Values.maxMana, hero.m_Values.maxShield};
    for (int32_t n = 0; n < kAttributes; n++)
        m_Attributes[n].value.SetText(FormatNumber(int32_t(attributes[n])));
    GetFurtherValue().SetText(FormatNumber(int32_t(hero.m_Values.maxDodge)));

    if (!m_Owner)
        return;
    // The bar's fraction is the progress from the current level's experience to the next, e.g.
    // level needing 300, next needing 500, experience 400: (400 - 300) / 200 = 0.5.
    const float needed = m_Owner->GetExperienceForLevel(level);
    const float step = m_Owner->GetExperienceForLevel(level + 1) - needed;
    if (step != 0.0f)  // two levels needing the same experience leave the bar as it was
        m_ExperienceBar.SetFraction((float(hero.GetExperience()) - needed) / step);
}

void CharacterGui::UpdateAttributeButtons(CreatureObj_SF& hero)
{
    // The raise buttons and the fourth button are shown only while free advance points remain.
    const bool points = hero.GetAdvancePoints() > 0;
    m_FourthButton.SetOpenState(points);
    m_FourthButton.GetClicks(true);  // it has no work of its own in this game
    for (int32_t n = 0; n < kAttributes; n++) {
        DXC_GuiTexButton& raise = m_Attributes[n].raise;
        raise.SetOpenState(points);
        // The clicks are read before the points test, so a click made without points is used up
        // and ignored.
        if (raise.GetClicks(true) == 0 || !points)
            continue;
        // Attribute 0 buys health, 1 mana, any other shield.
        const bool spent = n == 0 ? hero.BuyHealth() : n == 1 ? hero.BuyMana() : hero.BuyShield();
        (void)spent;  // a refused purchase has told the player itself
        // The sound plays for each clicked purchase attempt, whether or not it was spent.
        if (m_Owner)
            m_Owner->PlayWorldSound("gui_spend_advancepoint");
    }
}

// A drag still under way shows its turn without keeping it; a finished one adds its turn for good.
void CharacterGui::UpdatePreview()
{
    if (m_DragEnded) {
        // A finished drag turns by its horizontal distance, e.g. from x 100 to x 250: 150 * 0.01 =
        // 1.5 radians added.
        m_TurnAngle += float(m_DragEnd[0] - m_DragStart[0]) * kTurnPerPixel;
        m_DragEnded = 0;
    }
    m_PreviewAngle = m_TurnAngle;
    // While dragging, the shown angle follows the current mouse offset; without a manager x stays
    // 0, so the offset is measured from 0.
    if (m_PreviewDragging) {
        int32_t x = 0, y = 0;
        if (GetManager())
            GetMouseOffset(x, y);
        m_PreviewAngle = m_TurnAngle + float(x - m_DragStart[0]) * kTurnPerPixel;
    }
}
