#pragma once
// One weapon of a character or a mecha. Held by std::shared_ptr in the entry lists.
// The advantage and defect references are plain values: editors replace them.

#include "model/Observable.h"
#include "model/Subscription.h"
#include "model/WeaponModRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class CompiledFormula;

struct WeaponEntry {
    ObservableText name;
    ObservableText level{"1"};
    ObservableText modifier{"0"};
    ObservableBool gear{false};
    ObservableText desc;
    std::vector<WeaponModRef> advantages;
    std::vector<WeaponModRef> defects;

    WeaponEntry() = default;
    WeaponEntry(const WeaponEntry&) = delete;
    WeaponEntry& operator=(const WeaponEntry&) = delete;

    // A new entry with new cells holding the same values (no watchers).
    std::shared_ptr<WeaponEntry> clone() const;
};

using WeaponEntryPtr = std::shared_ptr<WeaponEntry>;

// Watches the weapon's cells (name, level, modifier, gear, description) with `on_write`.
std::vector<Subscription> watch_entry_cells(WeaponEntry& weapon, const std::function<void()>& on_write);

// A weapon's figures under the rule tables in force (rules/CostRules.h prices them).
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
NumberResult weapon_cost(const WeaponEntry& weapon, const Number& level, const Number& modifier,
    const CompiledFormula* attr_formula);
// The same with the weapon's level and modifier read exactly from its cells (text
// that is no whole number counts as 0); a reading too wide for the formula language
// makes the figure an error.
NumberResult weapon_cost(const WeaponEntry& weapon, const CompiledFormula* attr_formula);
// Never below 0.
NumberResult weapon_damage(const WeaponEntry& weapon, std::int64_t level);
// With the level read exactly from the weapon's cell.
NumberResult weapon_damage(const WeaponEntry& weapon);
NumberResult weapon_damage(const WeaponEntry& weapon, const Number& level);

}  // namespace zarn
