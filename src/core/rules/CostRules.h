#pragma once
// The point arithmetic of the game for one thing at a time: the cumulative cost of a
// levelled entry, the cost of a core stat value, and a weapon's cost and damage.
// Each rule takes plain values and the rule tables (or a formula from them) and keeps
// nothing; the characters' and mecha's totals are built from these in model/.
// Figures are NumberResults: a formula or arithmetic that fails makes the figure it
// feeds an error, which the pages show with figure_text().
// Nothing here allocates on success.

#include "formula/Formula.h"
#include "formula/Number.h"
#include "rules/RuleTables.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zarn {

// What a failed figure shows.
inline constexpr std::string_view FIGURE_ERROR_TEXT = "ERR";
// The number text form of a figure, or FIGURE_ERROR_TEXT.
std::string figure_text(const NumberResult& figure);

// target += delta (target -= delta), keeping the first failure.
void accumulate(NumberResult& target, const NumberResult& delta);
void subtract(NumberResult& target, const NumberResult& delta);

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
NumberResult attr_cost(const Number& base_cost, std::int64_t level, std::string_view formula_key = "Default");
NumberResult attr_cost(const Number& base_cost, std::int64_t level, const CompiledFormula* formula);
NumberResult attr_cost(const Number& base_cost, const Number& level, const CompiledFormula* formula);

// Cost of one core stat value under the stat formula a character names (with the
// fallbacks of stat_formula_for).
NumberResult stat_cost(const std::string& stat_formula_key, std::int64_t value);
NumberResult stat_cost(const CompiledFormula* stat_formula, const Number& value);
// The same for a value read from a cell; a failed reading is the figure's failure.
NumberResult stat_cost(const std::string& stat_formula_key, const NumberResult& value);

// weight x level of one weapon advantage or defect; a key the table lacks weighs 1.
NumberResult modifier_weight(
    std::string_view key, const Number& level, const std::unordered_map<std::string, WeaponModifier>& table);
// min(level, 3): what a "Devastating" advantage or an "Ineffective" defect adds.
Number capped_level(const Number& level);

// Gear: the modifier alone. Otherwise attr_cost(4, level, formula) + modifier +
// devastating - ineffective.
NumberResult weapon_cost(bool gear, const Number& level, const Number& modifier, const Number& devastating,
    const Number& ineffective, const CompiledFormula* attr_formula);
// (15, or 5 for gear) x max(0, level - advantage weight + defect weight) +
// (4, or 1 for gear) x (devastating - ineffective); never below 0.
NumberResult weapon_damage(bool gear, const Number& level, const NumberResult& advantage_weight,
    const NumberResult& defect_weight, const Number& devastating, const Number& ineffective);

}  // namespace zarn
