// SciFiGameCtrl: the skill table read from "cfg\skills.cfg" and the classes' skill files, the
// quick slots, learning skills by name, the three mouse-button skills and the skills' info texts.
#include "scifi/ctrl/SciFiGameCtrl.h"

#include "base/LocalText.h"
#include "script/ScriptValue.h"
#include "scifi/input/SciFiInputCtrl.h"
#include "scifi/objects/CreatureObj_SF.h"

#include <string>

namespace {

const char* const kSkillsFile = "cfg\\skills.cfg";
const char* const kSkillQuery = "SELECT content, info FROM Skills WHERE id='%s'";
// A phrase that names itself would expand for ever; real texts need a handful.
constexpr int32_t kMaxPhraseExpansions = 64;

// The player input controller that drives the creature, or null.
SciFiInputCtrl* InputOf(CreatureObj* creature)
{
    return creature ? dynamic_cast<SciFiInputCtrl*>(creature->m_InputCtrl) : nullptr;
}

// Every "<open>key)" of the text, from its start each time, becomes the column of the key's row
// of "SkillsSpecific"; an opening without its ")" stays.
void ExpandPhrases(GameCtrl& ctrl, std::u16string& text, const std::u16string& open, const char* column,
                   int32_t& expansions)
{
    while (expansions < kMaxPhraseExpansions) {
        const size_t start = text.find(open);
        if (start == std::u16string::npos)
            return;
        const size_t close = text.find(u')', start + open.size());
        if (close == std::u16string::npos)
            return;
        std::u16string key = u"DB:" + text.substr(start + open.size(), close - start - open.size());
        wString field(key.c_str());
        ctrl.DBGetField(field, "SkillsSpecific", column);
        text.replace(start, close + 1 - start, field.c_str());
        expansions++;
    }
}

}  // namespace

// An empty name returns null without searching the table.
SkillTreeEntry* SciFiGameCtrl::FindSkill(const String& name)
{
    return name.IsEmpty() ? nullptr : m_Skills.Find(name);
}

// A table item of the name comes first, as for any item influence.
ItemBase* SciFiGameCtrl::FindInfluenceItem(const char* name)
{
    if (ItemBase* item = FindItem(name, false))
        return item;
    SkillTreeEntry* skill = FindSkill(String(name));
    // The item is a member of the skill's table record, so the pointer lasts only as long as that
    // record; LoadSkills clears the table.
    return skill ? &skill->item : nullptr;
}

void SciFiGameCtrl::SetQuickSlot(int32_t slot, SkillTreeEntry* skill)
{
    // Slots run from 0 to kQuickSlots - 1; any other number changes nothing.
    if (slot < 0 || slot >= kQuickSlots)
        return;
    // The skill leaving this slot gets its back index reset, so no skill claims a slot it no
    // longer holds.
    if (m_QuickSlots[slot])
        m_QuickSlots[slot]->quickSlot = -1;
    m_QuickSlots[slot] = nullptr;
    // A null skill only empties the slot.
    if (!skill)
        return;
    // A skill that already sits in another slot leaves it. For example, a skill in slot 2 set to
    // slot 5 empties slot 2, and slot 5's former skill gets -1. Each skill then holds at most one
    // slot, and its quickSlot matches.
    if (skill->quickSlot >= 0 && skill->quickSlot < kQuickSlots)
        m_QuickSlots[skill->quickSlot] = nullptr;
    m_QuickSlots[slot] = skill;
    skill->quickSlot = slot;
}

void SciFiGameCtrl::LoadSkills()
{
    // The slots and buttons point at records of the table that is about to go.
    for (SkillTreeEntry*& slot : m_QuickSlots)
        slot = nullptr;
    // HUD buttons are counted from 0, while the input controllers' skill slots are numbered 1 to
    // 3.
    for (int32_t button = 0; button < HUDSkills::kButtons; button++)
        m_HudSkills.GetButton(button).SetSkill(nullptr);
    for (int32_t n = 0; n < GetNumInputCtrls(); n++)
        if (auto* input = dynamic_cast<SciFiInputCtrl*>(GetInputCtrl(n)))
            for (int32_t slot : {1, 3, 2})
                input->SetSkillSlot(slot, nullptr, false);

    ConfigFileReader reader;
    reader.SetDescKey("desc");
    reader.SetConstantTable(&GetConstants());
    // A nonzero result means the base file failed to load.
    if (reader.Load(kSkillsFile) != 0)
        Error("%s", reader.GetErrorText());
    // A hosting server reads every class's skills, since each joining player may bring another
    // class; anyone else only those of its own player's class (class n is main character n). A
    // game whose player has no class yet cannot tell which it will be, so it reads them all too.
    DynaMem<MainCharacterProperty, 10>& classes = GetMainCharacters();
    const int32_t ownClass = GetPlayerCharacterEntry(0).characterClass;
    // For example, ownClass 2 on a client reads only position 1's file. An ownClass of -1 reads
    // every class.
    const bool everyClass = IsListening() || ownClass < 0;
    for (int32_t position = 0; position < classes.GetSize(); position++) {
        const MainCharacterProperty* character = classes.GetAt(position);
        // Missing characters and characters without a skills file are skipped.
        if (!character || character->skillsFile.IsEmpty() || (!everyClass && position + 1 != ownClass))
            continue;
        // Class files are appended to the same reader, so the entry loop below covers the base
        // file and every appended file.
        if (reader.Append(character->skillsFile.c_str(), true) != 0)
            Error("%s", reader.GetErrorText());
    }

    m_SkillTreeWindow.ClearButtons();  // they point into the table
    m_Skills.Clear();
    const int32_t count = reader.GetNumEntries();
    for (int32_t entry = 0; entry < count; entry++) {
        const String desc = reader.GetDescOfEntry(entry);
        // Entries without a desc are not skills.
        if (desc.IsEmpty())
            continue;
        SkillTreeEntry* skill = m_Skills.Insert(desc);
        // When Insert gives null, the record already stored under this desc is read into, so a
        // later entry's keys overwrite an earlier one's.
        ReadSkillEntry(reader, entry, skill ? *skill : *m_Skills.Find(desc));
    }

    // This second pass comes after the table is complete, since a requirement may name an entry
    // read later.
    m_Skills.ResetWalk();
    while (SkillTreeEntry* skill = m_Skills.GetNext()) {
        for (int32_t n = 0; n < SkillTreeEntry::kRequiredSkills; n++) {
            const String& required = skill->requiredSkills[n];
            if (required.IsEmpty())
                continue;
            // The reader confirms the name exists in the files. The record pointer is then looked
            // up in the table and is null if absent.
            if (reader.FindEntryByDesc(required.c_str()) < 0)
                Error("Unknown skill entry reference '%s' in entry '%s'", required.c_str(), skill->name.c_str());
            skill->requiredRecords[n] = FindSkill(required);
        }
        // A chain that loops or runs past ten links is refused now, not in the middle of a frame.
        const SkillTreeEntry* current = skill;
        // For a chain A→B→C, step 1 moves to B and step 2 to C, ending when C has no next level. A
        // skill naming itself is caught at step 1.
        for (int32_t step = 1; !current->nextLevelSkill.IsEmpty(); step++) {
            if (step > SkillTreeEntry::kMaxChainSteps || current->nextLevelSkill == current->name)
                Error("NextLevelSkill loop in skill: %s", current->name.c_str());
            current = FindSkill(current->nextLevelSkill);
            if (!current)
                break;
        }
    }

    // These level-up values are read from the same merged reader after the skill entries.
    reader.GetInt("AdvancePointsSkillPerLevel", m_AdvancePointsSkillPerLevel);
    reader.GetInt("AdvancePointsAttribPerLevel", m_AdvancePointsAttribPerLevel);
    reader.GetFloat("AdvanceGainHitpoint", m_AdvanceGainHitpoint);
    reader.GetFloat("AdvanceGainMana", m_AdvanceGainMana);
    reader.GetFloat("AdvanceGainShield", m_AdvanceGainShield);

    // The tree buttons and default skill buttons are rebuilt only now, after everything pointing
    // into the old table was cleared above.
    FillSkillTreeButtons();
    AssignDefaultSkillButtons();
}

// One entry's keys, in the order the game reads them; missing keys leave the record's values.
void SciFiGameCtrl::ReadSkillEntry(ConfigFileReader& reader, int32_t entry, SkillTreeEntry& skill)
{
    // The record's name is the entry's desc, the key the table is indexed under.
    skill.name = reader.GetDescOfEntry(entry);
    const String& desc = skill.name;
    reader.GetInt("ID", skill.id, entry);

    String nameValue;
    // With the name "Blast" the key becomes "DB:Blast". A name beginning with "DB:" in any case is
    // used as it stands. With no name key at all, the desc is used.
    String key("DB:");
    if (reader.GetString("name", nameValue, entry) != ConfigFileReader::kFound)
        key += desc;
    else if (nameValue.StartsWithNoCase("DB:"))
        key = nameValue;
    else
        key += nameValue;
    DBRows rows;
    const int32_t found = LocalText::Get().Query(key.c_str(), rows, kSkillQuery);
    // The localized name and info are taken only when the query finds one row with exactly two
    // columns.
    if (found == 1 && rows.GetSize() == 2) {
        for (int32_t column = 0; column < rows.GetSize(); column++)
            if (const DBEntry* field = rows.GetAt(column)) {
                if (field->name == "content")
                    skill.displayName = field->text;
                else if (field->name == "info")
                    skill.info = field->text;
            }
    } else {
        const DBEntry* first = rows.GetAt(0);
        // Otherwise a single found row gives the name, or else the config value, which is empty if
        // the "name" key is missing. Info then comes from the config.
        skill.displayName = found == 1 && first ? first->text : wString(nameValue.c_str());
        String info;
        reader.GetString("info", info, entry);
        skill.info = wString(info.c_str());
    }

    reader.GetString("InfoScript", skill.infoScript, entry);
    for (int32_t n = 0; n < SkillTreeEntry::kRequiredSkills; n++) {
        // The requirement and exclusion keys are read with the indices 1 to kRequiredSkills.
        reader.GetString("RequSkill", skill.requiredSkills[n], entry, n + 1);
        reader.GetString("DisallowSkill", skill.disallowedSkills[n], entry, n + 1);
    }
    // A missing RequireLogic defaults to 1.
    if (reader.GetInt("RequireLogic", skill.requireLogic, entry) != ConfigFileReader::kFound)
        skill.requireLogic = 1;
    reader.GetString("NextLevelSkill", skill.nextLevelSkill, entry);
    reader.GetInt("SkillLevel", skill.skillLevel, entry);
    reader.GetInt("RequLevel", skill.requiredLevel, entry);
    reader.GetBool("learned", skill.learnedConfigured, entry);
    // Loading resets learned to the configured value.
    skill.learned = skill.learnedConfigured;
    reader.GetInt("AdvanceCost", skill.advanceCost, entry);
    reader.GetString("SkillIcon", skill.iconName, entry);
    reader.GetIntPair("IconGuiPos", skill.iconPos, entry);
    reader.GetString("damDealFactorScript", skill.damageDealFactorScript, entry);
    reader.GetString("damReceiveFactorScript", skill.damageReceiveFactorScript, entry);
    reader.GetString("damWeaponFactorScript", skill.weaponDamageFactorScript, entry);
    String strategy;
    reader.GetString("strategy", strategy, entry);
    reader.GetString("UpdateScript", skill.updateScript, entry);
    reader.GetFloat("UpdateScriptInterval", skill.updateScriptInterval, entry);
    reader.GetBool("HighlightDeadMonsters", skill.highlightDeadMonsters, entry);
    reader.GetInt("TargetMode", skill.targetMode, entry);
    reader.GetInt("TargetFilter", skill.targetFilter, entry);
    // The config counts weapon strategies from 1 and the record from 0, so 1 becomes 0. An absent
    // key leaves the value as it was.
    if (reader.GetInt("WeaponStrategy", skill.weaponStrategy, entry) == ConfigFileReader::kFound)
        skill.weaponStrategy--;
    String type;
    reader.GetString("type", type, entry);
    // A missing or unrecognized type leaves kind unchanged.
    if (type.EqualsNoCase("active"))
        skill.kind = SkillTreeEntry::kKindActive;
    else if (type.EqualsNoCase("defensive"))
        skill.kind = SkillTreeEntry::kKindDefensive;
    else if (type.EqualsNoCase("offensive"))
        skill.kind = SkillTreeEntry::kKindOffensive;
    // The strategy name is resolved through the world. An empty name gives null, which callers
    // treat as a skill with no action.
    skill.strategy = strategy.IsEmpty() ? nullptr : GetWorld().FindStrategyEntry(strategy.c_str(), true);
    // Icons are the client's pictures: the server loads none.
    for (int32_t n = 0; n < SkillTreeEntry::kEffectLists; n++) {
        String prefix;
        // The prefixes are "Effect1_", "Effect2_" and so on.
        prefix.Format("Effect%i_", int(n + 1));
        ReadVisualEffectList(prefix.c_str(), skill.visualEffects[n], reader, entry);
    }
    reader.GetBool("NoSkill", skill.noSkill, entry);
    // Placeholder skills get the position -1, -1.
    if (skill.noSkill)
        skill.iconPos[0] = skill.iconPos[1] = -1;
    // Not a table item: a skill entry carries only the item keys it needs. Named after its
    // skill, so that a saved skill effect finds it again.
    skill.item.m_Desc = skill.name;
    LoadItems(reader, entry, skill.item, false);
}

void SciFiGameCtrl::LearnSkill(const String& name, bool payCost, int32_t unused, bool refresh)
{
    (void)unused;
    // Index 0 is unused; kinds 1 to 3 record whether a skill of that kind was learned before this
    // call.
    bool kindLearned[4] = {false, false, false, false};
    m_Skills.ResetWalk();
    while (SkillTreeEntry* skill = m_Skills.GetNext()) {
        if (skill->learned && !skill->noSkill && skill->kind >= 1 && skill->kind <= 3)
            kindLearned[skill->kind] = true;
        if (kindLearned[1] && kindLearned[2] && kindLearned[3])
            break;
    }
    // "all" (any case) marks every record learned, placeholders too, with no cost and no button
    // changes. AssignDefaultSkillButtons fills the buttons later.
    if (name.EqualsNoCase("all")) {
        m_Skills.ResetWalk();
        while (SkillTreeEntry* skill = m_Skills.GetNext())
            skill->learned = true;
    } else {
        SkillTreeEntry* skill = FindSkill(name);
        if (!skill)
            Error("Skill with name '%s' does not exist", name.c_str());
        // A skill already learned returns before any payment or refresh.
        if (skill->learned)
            return;
        if (payCost) {
            auto* hero = dynamic_cast<CreatureObj_SF*>(GetMainChar());
            // With no hero, or if the points can't be spent, the skill stays unlearned.
            if (!hero || !hero->SpendSkillPoints(skill->advanceCost))
                return;
        }
        skill->learned = true;
        // Only the first skill learned of a kind takes its button. A second offensive skill leaves
        // the button on the first.
        if (skill->kind >= 1 && skill->kind <= 3 && !kindLearned[skill->kind])
            SetSkillButton(skill->kind, skill);
    }
    if (refresh)
        RefreshSkillRollups();
}

void SciFiGameCtrl::SetSkillButton(int32_t button, SkillTreeEntry* skill)
{
    // Buttons are numbered 1 to 3, matching the skill kinds.
    if (button < 1 || button > 3)
        return;
    // Null falls back to the kind's placeholder entry, which can itself be null.
    if (!skill)
        skill = FindNoSkillEntry(button);
    if (SciFiInputCtrl* input = InputOf(GetMainChar()))
        input->SetSkillSlot(button, skill, false);
    m_HudSkills.GetButton(button - 1).SetSkill(skill);
}

SkillTreeEntry* SciFiGameCtrl::FindNoSkillEntry(int32_t kind)
{
    // The first match in walk order wins. This restarts the table's one walk cursor, so it must
    // not run inside another walk of m_Skills.
    m_Skills.ResetWalk();
    while (SkillTreeEntry* skill = m_Skills.GetNext())
        if (skill->kind == kind && skill->noSkill)
            return skill;
    return nullptr;
}

SkillTreeEntry* SciFiGameCtrl::FindSkillByID(int32_t id)
{
    // -1 stands for no skill.
    if (id == -1)
        return nullptr;
    m_Skills.ResetWalk();
    while (SkillTreeEntry* skill = m_Skills.GetNext())
        if (skill->id == id)
            return skill;
    return nullptr;
}

void SciFiGameCtrl::AssignDefaultSkillButtons()
{
    SciFiInputCtrl* input = InputOf(GetMainChar());
    // filled[0] is set only so the unused index never counts as open.
    bool filled[4] = {true, false, false, false};
    for (int32_t button = 1; button <= 3; button++)
        filled[button] = input && input->GetSkillSlot(button, false, false);
    m_Skills.ResetWalk();
    while (!(filled[1] && filled[2] && filled[3])) {
        SkillTreeEntry* skill = m_Skills.GetNext();
        if (!skill)
            break;
        if (!skill->learned || skill->kind < 1 || skill->kind > 3 || filled[skill->kind])
            continue;
        // The skill is never null here, so SetSkillButton does not call FindNoSkillEntry, which
        // would restart the walk this loop depends on.
        SetSkillButton(skill->kind, skill);
        filled[skill->kind] = true;
    }
    if (!input)
        return;
    // Each filled slot is pointed again at its chain's resolved level.
    for (int32_t button = 1; button <= 3; button++)
        if (SkillTreeEntry* skill = input->GetSkillSlot(button, false, false))
            SetSkillButton(button, skill->ResolveNextLevel(*this, true, false));
}

void SciFiGameCtrl::BuildSkillInfoText(SkillTreeEntry& skill)
{
    // Without a script, furtherText keeps its previous value.
    if (skill.infoScript.IsEmpty())
        return;
    ScriptValue result;
    CallScript(result, skill.infoScript, 1, "SkillInfoScript", 0, nullptr, 255);
    std::u16string text;
    // A result that is not a string leaves the text empty, so furtherText becomes empty.
    if (result.m_Type == kScriptString)
        text = wString(result.m_Text.c_str()).c_str();
    int32_t expansions = 0;
    // PRE phrases expand before POST phrases. Both share one expansion counter.
    ExpandPhrases(*this, text, u"DB_PRE(", "PreString", expansions);
    ExpandPhrases(*this, text, u"DB_POST(", "PostString", expansions);
    skill.furtherText = wString(text.c_str());
}

int32_t SciFiGameCtrl::GetSkillUseState()
{
    SkillTreeEntry* skill = GetMainCharSkill(1, true, false);
    // Returns 2 when slot 1's skill has an action the hero can't afford. Returns 1 otherwise,
    // including when there is no skill.
    if (skill && skill->strategy && !CanAffordStrategy(GetMainChar(), skill->strategy))
        return 2;
    return 1;
}
