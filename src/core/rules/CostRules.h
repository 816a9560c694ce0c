#pragma once
// The point arithmetic of the game: cumulative costs of levelled entries, weapon
// cost and damage, the derived values of a character and the CP, SP and MP spent.
// Every operation reads the current cells and the rule tables in force and keeps
// nothing. Figures are NumberResults: a formula or arithmetic that fails makes the
// figure it feeds an error, which the pages show with figure_text().
// Nothing here allocates on success.

#include "model/Derived.h"
#include "model/WeaponModRef.h"
#include "rules/Formula.h"
#include "rules/Number.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class CharacterState;
class MechaState;
struct WeaponEntry;

// What a failed figure shows.
inline constexpr std::string_view FIGURE_ERROR_TEXT = "ERR";
// The number text form of a figure, or FIGURE_ERROR_TEXT.
std::string figure_text(const NumberResult& figure);

// Every weapon costs this much base cost per level.
inline constexpr std::int64_t WEAPON_BASE_COST = 4;
// A mecha's hit points before its attributes and defects.
inline constexpr std::int64_t MECHA_BASE_HP = 40;

// The attribute formula under `key`, else the one keyed "Default"; null when the
// tables have neither.
const CompiledFormula* attr_formula_for(std::string_view key);
// The stat formula under `key`, else "Default", else the first; null when none.
const CompiledFormula* stat_formula_for(const std::string& key);

// Cumulative cost of `level` levels at `base_cost`; 0 for a level of 0 or less
// (no formula evaluated).
NumberResult attr_cost(const Number& base_cost, std::int64_t level,
                       std::string_view formula_key = "Default");
NumberResult attr_cost(const Number& base_cost, std::int64_t level, const CompiledFormula* formula);

// Cost of one core stat value under the stat formula a character names (with the
// fallbacks of stat_formula_for).
NumberResult stat_cost(const std::string& stat_formula_key, std::int64_t value);

// Sum of weight x level; a key the tables lack weighs 1.
NumberResult weap_adv_weight(const std::vector<WeaponModRef>& advantages);
NumberResult weap_def_weight(const std::vector<WeaponModRef>& defects);

// min(level, 3) of the first "Devastating" advantage (first "Ineffective" defect),
// or 0 without one.
Number _devastating_level(const WeaponEntry& weapon);
Number _ineffective_level(const WeaponEntry& weapon);

// Gear: the modifier alone. Otherwise attr_cost(4, level, key) + modifier +
// Devastating - Ineffective.
NumberResult weapon_cost(const WeaponEntry& weapon, std::int64_t level, std::int64_t modifier,
                         std::string_view attr_formula_key = "Default");
NumberResult weapon_cost(const WeaponEntry& weapon, std::int64_t level, std::int64_t modifier,
                         const CompiledFormula* attr_formula);
// Never below 0.
NumberResult weapon_damage(const WeaponEntry& weapon, std::int64_t level);

Derived derived(const CharacterState& state);
// int_or(sp_total) + SP_bonus of the given record (or of one computed now).
NumberResult sp_total_effective(const CharacterState& state, const Derived* derived_record = nullptr);
NumberResult cp_spent(const CharacterState& state);
NumberResult sp_spent(const CharacterState& state);
NumberResult mp_spent(const MechaState& mecha, std::string_view attr_formula_key = "Default");
NumberResult mecha_hp(const MechaState& mecha);

} // namespace zarn
