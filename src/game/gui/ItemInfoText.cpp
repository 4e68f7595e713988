// ItemInfoGui: the item text: the type caption and the name in the tier colour with the class
// that may use the item, one line per ability with its localised word and value, the level
// requirement, the quest mark, the description and, in a trade, the price; then the box's size.
#include "game/gui/ItemInfoGui.h"

#include "base/GameOptions.h"
#include "base/Math.h"
#include "engine/gfx/DXC_Gfx.h"
#include "engine/gui/DXC_GuiManager.h"
#include "engine/gui/InputState.h"
#include "game/ctrl/GuiDBText.h"
#include "scifi/ctrl/SciFiGameCtrl.h"
#include "scifi/objects/ItemAbilityType.h"
#include "scifi/objects/Item_SF.h"
#include "scifi/skills/SkillTreeEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The caption colour is used for the caption and name lines, and the line colour for everything
// after them.
constexpr uint32_t kCaptionColour = 0xFFF0CF41u;
constexpr uint32_t kLineColour = 0xFFAEA895u;
constexpr int32_t kRightAltKey = 184;

// An unknown type gives null and so no caption line. Case 100 has the same value as
// ItemHolderGui::kAnyType.
const char* ItemTypeKey(int32_t type)
{
    switch (type) {
    case 0: return "weapon";
    case 1: return "head";
    case 2: return "body";
    case 100: return "all";
    case 101: return "gold";
    case 102: return "potion1";
    case 103: return "potion2";
    case 200: return "weapon_socket";
    case 201: return "head_socket";
    case 202: return "body_socket";
    default: return nullptr;
    }
}

// Only a mask with a single bit (1, 2 or 4) names a class. A combined mask gives null, and the
// caption is then shown without a class.
const char* ClassNameKey(int32_t mask)
{
    switch (mask) {
    case 1: return "class_short_ch_Marine";
    case 2: return "class_short_ch_Pyro";
    case 4: return "class_short_ch_Plasma";
    default: return nullptr;
    }
}

// The field of the table's row, or empty when there is none. Asked as a "DB:" id, so that a key
// as short as "_NA" is looked up too.
wString LookUp(const char* key, const char* table, const char* field)
{
    wString text(u"DB:");
    text += key;
    // The found field comes back through the same string, which is returned only when DBGetField
    // reports success.
    return DBGetField(text, table, field) ? text : wString();
}

wString AbilityWord(const char* format, int32_t kind)
{
    char name[64];
    // The format gets the number filled in and the result is looked up in "itemabil". Example:
    // "damage%d" with kind 2 gives "damage2".
    std::snprintf(name, sizeof(name), format, kind);
    return GetGuiDBText("itemabil", name);
}

}  // namespace

void ItemInfoGui::AddAbilityLine(const ItemAbility& ability, const wString& colour, float armourFactor)
{
    namespace T = ItemAbilityType;
    const char16_t* c = colour.c_str();
    const int32_t rounded = RoundFloatToInt(ability.value);
    const auto word = [](const char* name) { return GetGuiDBText("itemabil", name); };
    switch (ability.type) {
    // The subtype chooses the word, such as damage0 or damage1. The value is signed and rounded.
    case T::kDamPhys:
        AddLine(u"%s%s: |C98badc%+i", c, AbilityWord("damage%d", ability.subtype).c_str(), rounded);
        break;
    case T::kDamPhysBonus:
        AddLine(u"%s%s: |C98badc%+i%%", c, AbilityWord("damage%d", ability.subtype).c_str(), rounded);
        break;
    case T::kDamPhysWeaponBonus:
        AddLine(u"%s%s: |C98badc%+i%%", c, AbilityWord("weapondamage%d", ability.subtype).c_str(), rounded);
        break;
    case T::kDamPoison: {
        const wString perSecond = GetGuiDBText("skills", "persecond");
        AddLine(u"%s%s (%s): |C98badc%+i", c, AbilityWord("poisondamage%d", ability.subtype).c_str(),
                perSecond.c_str(), rounded);
        break;
    }
    // Armour and defence are scaled by the options' display factor before rounding. Example: 10 x
    // 1.5 is shown as "+15".
    case T::kArmour:
        AddLine(u"%s%s |C98badc%+i", c, GetGuiDBText("charattrib", "armour").c_str(),
                RoundFloatToInt(ability.value * armourFactor));
        break;
    // A negative subtype is clamped to 0, so it uses "defense0".
    case T::kDefPhys:
        AddLine(u"%s%s |C8fd15c%+i", c, AbilityWord("defense%d", std::max(ability.subtype, 0)).c_str(),
                RoundFloatToInt(ability.value * armourFactor));
        break;
    case ItemAbility::kHealth:
        AddLine(u"%s%s |C98badc%+i", c, word("health").c_str(), rounded);
        break;
    case ItemAbility::kMana:
        AddLine(u"%s%s |C98badc%+i", c, word("mana").c_str(), rounded);
        break;
    // Relative values are shown as percentages through FormatBonusPercent. Example: 0.15 is shown
    // as "+15%".
    case ItemAbility::kHealthFillRel:
        AddLine(u"%s%s |C98badc%s%%", c, word("health").c_str(), FormatBonusPercent(ability.value));
        break;
    case ItemAbility::kManaFillRel:
        AddLine(u"%s%s |C98badc%s%%", c, word("mana").c_str(), FormatBonusPercent(ability.value));
        break;
    case ItemAbility::kHitPoints:
        AddLine(u"%s%s |C98badc%+i", c, word("hitpoints").c_str(), rounded);
        break;
    case ItemAbility::kManaMax:
        AddLine(u"%s%s |C98badc%+i", c, word("maxmana").c_str(), rounded);
        break;
    case T::kShieldEnergyMax:
        AddLine(u"%s%s |C98badc%+i", c, word("maxenergy").c_str(), rounded);
        break;
    case ItemAbility::kMoveSpeed:
        AddLine(u"%s%s |C98badc%s%%", c, word("movementspeed").c_str(), FormatBonusPercent(ability.value));
        break;
    case ItemAbility::kCombatSpeed:
        AddLine(u"%s%s |C98badc%s%%", c, word("combatspeed").c_str(), FormatBonusPercent(ability.value));
        break;
    case T::kManaLeech:
        AddLine(u"%s%s |C98badc%s%%", c, word("manaleech").c_str(), FormatBonusPercent(ability.value));
        break;
    case T::kHealthLeech:
        AddLine(u"%s%s |C98badc%s%%", c, word("healthleech").c_str(), FormatBonusPercent(ability.value));
        break;
    case ItemAbility::kKnockback:
        // Knockback is shown at a tenth of its value and without a sign. Example: 40 is shown as
        // 4.
        AddLine(u"%s%s |C98badc%i", c, word("knockback").c_str(), RoundFloatToInt(ability.value * 0.1f));
        break;
    case ItemAbility::kManaRecoverAbs:
        AddLine(u"%s%s |C98badc%+i", c, word("manarecover").c_str(), rounded);
        break;
    case ItemAbility::kHealthRecoverAbs:
        AddLine(u"%s%s |C98badc%+i", c, word("healthrecover").c_str(), rounded);
        break;
    case T::kShieldRecoverAbs:
        AddLine(u"%s%s |C98badc%+i", c, word("shieldrecover").c_str(), rounded);
        break;
    case T::kAlwaysRechargeShield:
        AddLine(u"%s%s |C98badc%s%%", c, word("alwaysrecovershield").c_str(), FormatBonusPercent(ability.value));
        break;
    case T::kFillShieldInsteadOfMana:
        AddLine(u"%s%s |C98badc%s%%", c, word("fillshieldinsteadofmana").c_str(),
                FormatBonusPercent(ability.value));
        break;
    case T::kSkillBonus:
        AddLine(u"%s %s |C98badc%+i", c, word("skillbonus").c_str(), rounded);
        break;
    case T::kDodgeRefillMultiplier:
        AddLine(u"%s%s |C98badc%s%%", c, word("dodgerefill").c_str(), FormatBonusPercent(ability.value));
        break;
    // The subtype is a skill ID. A line is added only when the controller is a SciFiGameCtrl and
    // the skill is found.
    case T::kSkillUpgrade: {
        auto* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
        SkillTreeEntry* skill = ctrl ? ctrl->FindSkillByID(ability.subtype) : nullptr;
        if (skill)
            AddLine(u"%s %s |C98badc%+i", c, skill->displayName.c_str(), rounded);
        break;
    }
    // Ability types not listed add no line.
    default:
        break;
    }
}

void ItemInfoGui::BuildText(int32_t offset[2])
{
    ItemBase* item = m_Item.Get();
    // Both offsets start at half the margin; the x offset is corrected at the end by the text's
    // left bound.
    offset[0] = offset[1] = kMargin / 2;
    ClearText();
    // The layout options are set again on every build: whole-word wrapping up to 1000 wide, with
    // markup on so the colour codes in the lines are read.
    DXC_PrintfOptions options;
    options.alignment = 1;
    options.wrap = 1;
    options.wholeWords = 1;
    options.maxWidth = 1000;
    options.maxHeight = 10000;
    options.cursorChar = u'_';
    options.cursorIndex = -1;
    options.markup = 1;
    m_Text.SetOptions(options);
    // Without an item the text is left cleared and the box size is not changed.
    if (!item)
        return;
    const char* typeKey = ItemTypeKey(item->m_EquipmentType);
    const wString caption = typeKey ? LookUp(typeKey, "ItemType", "content") : wString();

    // A negative required level shows only the "_NA" line, in white, with no caption, abilities or
    // price.
    if (item->m_RequiresLevel < 0) {  // a placeholder
        m_Colour = 0xFFFFFFFFu;
        AddLine(u"%s", LookUp("_NA", "ItemType", "content").c_str());
    } else {
        m_Colour = kCaptionColour;
        auto* game = dynamic_cast<Item_SF*>(item);
        const wString tier = game ? GetItemTierColour(game->m_Tier) : wString();
        // The description is keyed by the base item when one is set, otherwise by the item's own
        // desc.
        const char* descKey = item->m_BaseItem.IsEmpty() ? item->m_Desc.c_str() : item->m_BaseItem.c_str();
        const wString description = LookUp(descKey, "Items", "info");
        if (!caption.IsEmpty()) {
            const char* classKey = ClassNameKey(item->m_RequiresCharacterClass);
            if (classKey)
                AddLine(u"%s%s (%s)", tier.c_str(), caption.c_str(), GetGuiDBText("startMenu", classKey).c_str());
            else
                AddLine(u"%s%s", tier.c_str(), caption.c_str());
        }
        // In debug mode, holding the right Alt key shows the internal desc instead of the
        // localised name.
        const bool internalName =
            g_GameCtrl && g_GameCtrl->GetDebugMode() != 0 && g_InputState.IsKeyDown(kRightAltKey);
        AddLine(u"%s%s", tier.c_str(), internalName ? wString(item->m_Desc.c_str()).c_str()
                                                     : item->GetLocalizedName().c_str());

        // The highest ability level picks one colour for all ability lines. With no abilities it
        // is 0, and a level above 2 gives a warning and no colour.
        int32_t highest = 0;
        for (int32_t i = 0; i < item->GetAbilityCount(); i++)
            highest = std::max<int32_t>(highest, item->GetAbility(i)->level);
        const wString colour = GetItemAbilityColor(highest);
        // The colour is switched after the name, so the caption and name lines keep the caption
        // colour.
        m_Colour = kLineColour;
        // A weapon gets its damage line first, and the loop below skips its kDamPhys abilities so
        // damage is not listed twice.
        const bool weapon = item->m_EquipmentType == 0;
        if (weapon)
            AddLine(u"%s%s: |C98badc%i", colour.c_str(), GetGuiDBText("itemabil", "damage0").c_str(),
                    RoundFloatToInt(item->GetAbilityValue(ItemAbilityType::kDamPhys, 0)));
        const float armourFactor = g_Options.attributeDisplayFactorArmour;
        for (int32_t i = 0; i < item->GetAbilityCount(); i++) {
            const ItemAbility* ability = item->GetAbility(i);
            if (!ability || (weapon && ability->type == ItemAbilityType::kDamPhys))
                continue;
            AddAbilityLine(*ability, colour, armourFactor);
        }

        if (item->m_RequiresLevel > 0) {
            auto* ctrl = dynamic_cast<SciFiGameCtrl*>(g_GameCtrl);
            // The requirement's colour depends on CanUseItem for the main character, not only on
            // the level.
            const bool usable = ctrl && SciFiGameCtrl::CanUseItem(ctrl->GetMainChar(), item);
            AddLine(u"%s%s: %i", usable ? u"|cFFF" : u"|cB22", GetGuiDBText("itemabil", "requireslevel").c_str(),
                    int32_t(item->m_RequiresLevel));
        }
        if (item->IsQuestItem())
            AddLine(u"|Cc6af69%s", GetGuiDBText("itemabil", "questitem").c_str());
        if (!description.IsEmpty())
            AddLine(u"\n|Cd7ceb4%s", description.c_str());
        // The price is per unit and rounded up. Example: 10 x 1.15 is shown as 12. Unlike
        // StackValue, it is not multiplied by the count.
        if (m_ShowPrice)
            AddLine(u"\n|Cd7ceb4%s %d", GetGuiDBText("itemabil", "cost").c_str(),
                    int32_t(std::ceil(double(item->GetPrice()) * double(m_PriceFactor))));
    }
    // The text is shifted so its leftmost laid-out pixel sits at half the margin. Example:
    // m_TextLeft 5 gives 15 - 5 = 10.
    offset[0] = kMargin / 2 - m_TextLeft;
    // Example: a text width of 180 gives 210, which is raised to 256; a width of 300 gives 330.
    // The height is the text bottom plus 30.
    SetSize(std::max(GetTextWidth() + kMargin, int32_t(kMinWidth)), m_TextHeight + kMargin);
}
