#pragma once
// The process-wide rule tables built from a language's rules file. They are replaced
// all at once by a successful language apply and read-only in between.

#include "formula/Formula.h"
#include "formula/Number.h"
#include "util/OrderedMap.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zarn {

// An attribute or defect (character or mecha-only) with its per-level costs; the
// first cost is the default. The separator row of the mecha lists has no costs.
struct CostedEntry {
    std::string key;
    std::vector<std::int64_t> costs;
};

// What an attribute or defect does to a derived value: stat is one of
// CV, ACV, DCV, HP, EP, SP, SV.
struct StatModifier {
    std::string stat;
    Number per_level;
};

struct WeaponModifier {
    std::string key;
    Number weight;
    bool levelled = false;
};

// Cost per level of a skill in each setting (in SETTINGS order).
struct SkillCosts {
    OrderedMap<std::int64_t> per_setting;
    bool is_attack = false;  // combat skills only
};

struct RuleTables {
    OrderedMap<FormulaPtr> STAT_FORMULAS;
    std::vector<std::string> FORMULA_NAMES;
    FormulaPtr _formula_default;  // null when no stat formula is keyed "Default"
    std::vector<std::string> ATTR_FORMULAS;
    std::unordered_map<std::string, FormulaPtr> _attr_formula_fns;

    std::vector<CostedEntry> ATTRIBUTES;
    std::unordered_map<std::string, StatModifier> ATTR_MODIFIES;
    std::vector<CostedEntry> DEFECTS;
    std::unordered_map<std::string, StatModifier> DEFECT_MODIFIES;

    std::vector<WeaponModifier> WEAPON_ADVANTAGES;
    std::vector<WeaponModifier> WEAPON_DEFECTS;
    std::unordered_map<std::string, WeaponModifier> WA_DICT;
    std::unordered_map<std::string, WeaponModifier> WD_DICT;

    std::vector<CostedEntry> MECHA_ATTRIBUTES;
    std::vector<CostedEntry> MECHA_DEFECTS;
    std::set<std::string> MECHA_BANNED_ATTRS;
    std::vector<CostedEntry> MECHA_ALL_ATTRIBUTES;  // includes the separator row
    std::vector<CostedEntry> MECHA_ALL_DEFECTS;  // includes the separator row

    std::vector<std::string> SETTINGS;
    OrderedMap<SkillCosts> SKILLS;
    OrderedMap<SkillCosts> COMBAT_SKILLS;

    std::unordered_map<std::string, std::string> NAMES;  // English key -> display name
    OrderedMap<std::string> UI;  // interface text key -> text
    std::string LANG = "eng";
};

// The tables in force (empty until the first language is applied).
const RuleTables& rules();
// Puts a complete set of tables in force at once (the language apply; tests).
void set_rules(RuleTables tables);

// Interface text: the table's entry when present (also when empty), else the
// fallback, else the key itself.
std::string t(std::string_view key);
std::string t(std::string_view key, std::string_view fallback);
// Display name of an English key, or the key itself.
std::string display_name(std::string_view key);
// A levelled entry's shown name: its custom name when not empty, else the display
// name of its key.
std::string item_display_name(std::string_view custom_name, std::string_view name);

}  // namespace zarn
