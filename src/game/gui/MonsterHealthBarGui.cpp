// MonsterHealthBarGui: the target, the caption and the per-frame fill and colours.
#include "game/gui/MonsterHealthBarGui.h"

#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/DXC_GuiTexField.h"
#include "game/ctrl/GuiDBText.h"
#include "game/gui/HUD_BigEnergyBar.h"
#include "game/objects/CreatureObj.h"

namespace {

constexpr uint32_t kMonsterBarWhite = 0xFFFFFFFFu;

}  // namespace

MonsterHealthBarGui::MonsterHealthBarGui(bool createChildren) : GameGuiField("MonsterHealthBarGui", createChildren)
{
    SetName("MonsterHealthBarGui");
    DXC_GuiText& caption = GetCaptionField();
    // The bar and its caption are given the same four settings. Both are cast to the common base
    // so that a single initializer list can hold them. With mouse flags 0 and mouse transparency,
    // neither field takes the mouse.
    for (DXC_GuiField* field : {static_cast<DXC_GuiField*>(this), static_cast<DXC_GuiField*>(&caption)}) {
        field->SetPermanent(true);
        field->SetMouseFlags(0);
        field->SetMouseTransparent(true);
        field->SetAlwaysOnTop(true);
    }
    caption.SetAlignment(DXC_GuiText::kAlignCentre, DXC_GuiText::kAlignTop);
    SetCaptionColour(kMonsterBarWhite);
}

void MonsterHealthBarGui::SetManager(DXC_GuiManager* guiManager)
{
    BarGui::SetManager(guiManager);
    // The default font comes from the manager, so it is only applied when one is given. A null
    // manager leaves the caption's font unchanged.
    if (guiManager)
        GetCaptionField().SetFont(guiManager->GetDefaultFont(), 0.0, kMonsterBarWhite);
}

void MonsterHealthBarGui::SetTarget(CreatureObj* creature)
{
    SetCharacter(creature);
    // The open state follows the pointer: a null creature closes the bar.
    SetOpenState(creature != nullptr);
}

// If the stored character is not a CreatureObj, the cast yields null and Render treats the bar as
// having no target.
CreatureObj* MonsterHealthBarGui::GetTarget() const { return dynamic_cast<CreatureObj*>(GetCharacter()); }

wString MonsterHealthBarGui::BuildCaption(const wString& name, const wString& levelWord, int32_t level, bool nameOnly)
{
    // Otherwise the caption is, for example, name "Grub", word "Level" and level 3 giving "Grub -
    // Level 3".
    if (nameOnly)
        return name;
    wString text;
    text.Format(u"%s - %s %i", name.c_str(), levelWord.c_str(), int(level));
    return text;
}

void MonsterHealthBarGui::Render()
{
    int32_t rect[4];
    // The background is drawn stretched over the absolute rectangle before the target check, so it
    // is drawn even on the frame that closes the bar.
    GetAbsRect(rect[0], rect[1], rect[2], rect[3]);
    DXC_GuiTexField::DrawStretched(gfx, GetBackground(), rect, kMonsterBarWhite);
    CreatureObj* target = GetTarget();
    // When the creature is gone, the colours go back to white, the reference is cleared and the
    // bar closes. BarGui::Render is skipped for that frame.
    if (!target) {
        SetBarColour(kMonsterBarWhite);
        SetCaptionColour(kMonsterBarWhite);
        SetCharacter(nullptr);
        SetOpenState(false);
        return;
    }
    // A maximum of 0 or below shows an empty bar rather than a NaN width.
    SetFill(EnergyBarLevel(target->GetHealth(), target->GetMaxHealth()));
    // The word is looked up once. If the text database lacks the entry, it stays empty and is not
    // looked up again, giving for example "Grub -  3".
    if (!m_LevelWordRead) {
        uint8_t found = 0;
        const wString word = GetGuiDBText("monsterinfo", "level", &found);
        m_LevelWord = found ? word : wString();
        m_LevelWordRead = true;
    }
    SetCaption(BuildCaption(target->GetDisplayName(), m_LevelWord, target->GetLevel(), false));
    const uint32_t colour = target->GetTintColour();
    SetBarColour(colour);
    SetCaptionColour(colour);
    // The base draws last, so the fill, caption and colours set above take effect on this frame.
    BarGui::Render();
}
