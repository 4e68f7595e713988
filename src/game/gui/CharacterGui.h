// CharacterGui: the character sheet of the main character: its equipment slots, a turnable
// preview, name, level, experience bar, gold, the equipped weapon with its damage, and three
// attributes with buttons that spend free advance points on them; a toggle switches the game's
// scrap mode. On the dedicated server it is made and never opened.
#pragma once
#include "engine/gui/DXC_GuiProgressBar.h"
#include "engine/gui/DXC_GuiTexButton.h"
#include "engine/gui/DXC_GuiTexFieldEx.h"
#include "engine/gui/DXC_GuiText.h"
#include "game/gui/GameGuiField.h"
#include "game/gui/InventoryGui.h"
#include "game/gui/ItemHolderGui.h"

#include <cstdint>

class CreatureObj_SF;
class Inventory;
class SciFiGameCtrl;

class CharacterGui : public GameGuiField, public DXC_GuiTexFieldEx {
public:
    static constexpr int32_t kEquipmentSlots = 3;
    static constexpr int32_t kAttributes = 3;
    static constexpr int32_t kLabels = 9;
    static constexpr float kTurnPerPixel = 0.01f;  // radians

    // The value texts of the stats panel, in the order the frame fills them.
    enum Value : int32_t { kGold, kName, kFreePoints, kWeaponName, kWeaponDamage, kLevel, kValues };

    explicit CharacterGui(bool createChildren = true);

    void SetOwner(SciFiGameCtrl* owner) { m_Owner = owner; }

    // Refused while something hangs on the mouse cursor. Opening puts the preview back unturned;
    // closing ends scrap mode.
    void SetOpenState(bool open) override;
    // Drags with the left button inside the preview area turn the preview.
    DXC_GuiField* OnMouse(int32_t button, int32_t event, int32_t x, int32_t y) override;
    void Render() override;
    void SetSize(int32_t width, int32_t height) override { DXC_GuiTexFieldEx::SetSize(width, height); }

    // The sheet shows the creature (none clears the link and the owners): its class as the title,
    // its inventory in the backpack and its equipment 1, 0 and 2 in the three slots, whose
    // inventories it then owns.
    void SetCharacter(CreatureObj_SF* creature);
    CreatureObj_SF* GetLinkedCharacter() const;
    // The creature's equipment inventory that slot 0, 1 or 2 shows; none without a creature.
    Inventory* GetSlotInventory(int32_t slot) const;

    // The angle the preview is drawn at this frame.
    float GetPreviewAngle() const { return m_PreviewAngle; }
    float GetTurnAngle() const { return m_TurnAngle; }
    bool IsPreviewDragging() const { return m_PreviewDragging != 0; }

    ItemHolderGui& GetEquipmentSlot(int32_t slot) { return m_EquipmentSlots[slot]; }
    InventoryGui& GetBackpack() { return m_Backpack; }
    DXC_GuiText& GetLabel(int32_t index) { return m_Labels[index]; }
    DXC_GuiText& GetTitle() { return m_Labels[0]; }
    DXC_GuiField& GetPreviewArea() { return m_PreviewArea; }
    DXC_GuiTexButton& GetScrapToggle() { return m_ScrapToggle; }
    DXC_GuiTexButton& GetRaiseButton(int32_t attribute) { return m_Attributes[attribute].raise; }
    DXC_GuiTexButton& GetFourthButton() { return m_FourthButton; }
    DXC_GuiText& GetValueText(int32_t value) { return m_Values[value]; }
    DXC_GuiText& GetAttributeValue(int32_t attribute) { return m_Attributes[attribute].value; }
    DXC_GuiText& GetFurtherValue() { return m_FurtherTexts[0]; }
    DXC_GuiProgressBar& GetExperienceBar() { return m_ExperienceBar; }

private:
    struct AttributeRow {
        DXC_GuiTexButton raise;
        DXC_GuiText name;
        DXC_GuiText value;
    };

    void UpdateTexts(CreatureObj_SF& hero);
    void UpdateAttributeButtons(CreatureObj_SF& hero);
    void UpdatePreview();

    ItemHolderGui m_EquipmentSlots[kEquipmentSlots];
    InventoryGui m_Backpack;
    DXC_GuiText m_Labels[kLabels];
    DXC_GuiField m_PreviewArea;
    DXC_GuiField m_InfoArea;
    DXC_GuiProgressBar m_HealthBar;
    DXC_GuiTexButton m_ScrapToggle;
    DXC_GuiTexButton m_InfoButton;
    DXC_GuiText m_PanelTitle;
    DXC_GuiProgressBar m_ExperienceBar;
    DXC_GuiText m_Values[kValues];
    DXC_GuiText m_FurtherTexts[2];
    AttributeRow m_Attributes[kAttributes];
    DXC_GuiTexButton m_FourthButton;
    uint8_t m_PreviewDragging = 0;
    uint8_t m_DragEnded = 0;
    int32_t m_DragStart[2] = {0, 0};
    int32_t m_DragEnd[2] = {0, 0};
    float m_TurnAngle = 0.0f;
    float m_PreviewAngle = 0.0f;
    SciFiGameCtrl* m_Owner = nullptr;
};
