/*
 * Prices weapons, works out their damage, copies them and watches their cells. The cost and damage
 * overloads form a chain. Those taking only the weapon read level and modifier from its cells, and
 * the Number overloads then add the gear flag and the Devastating and Ineffective levels before
 * calling the pricing in CostRules. Advantage and defect weights are looked up in the rule tables
 * in force at each call.
 */
#include "model/WeaponEntry.h"

#include "model/IntOr.h"

#include "rules/CostRules.h"
#include "rules/RuleTables.h"

namespace zarn {

std::vector<Subscription> watch_entry_cells(WeaponEntry& weapon, const std::function<void()>& on_write)
{
    std::vector<Subscription> watches;
    // One subscription per cell. The returned vector owns them all, so dropping it removes every
    // watcher it placed.
    watches.reserve(5);
    watches.push_back(subscribe(weapon.name, on_write));
    watches.push_back(subscribe(weapon.level, on_write));
    watches.push_back(subscribe(weapon.modifier, on_write));
    watches.push_back(subscribe(weapon.gear, on_write));
    watches.push_back(subscribe(weapon.desc, on_write));
    return watches;
}

// Values are copied through set() into new cells, so the copy carries none of the original's
// watchers. The reference vectors are copied as values, and each ref's kept original element is
// shared between them.
std::shared_ptr<WeaponEntry> WeaponEntry::clone() const
{
    auto copy = std::make_shared<WeaponEntry>();
    copy->name.set(name.get());
    copy->level.set(level.get());
    copy->modifier.set(modifier.get());
    copy->gear.set(gear.get());
    copy->desc.set(desc.get());
    copy->advantages = advantages;
    copy->defects = defects;
    return copy;
}

namespace {

NumberResult total_weight(
    const std::vector<WeaponModRef>& refs, const std::unordered_map<std::string, WeaponModifier>& table)
{
    NumberResult total = Number();
    for (const auto& ref : refs)
        accumulate(total, modifier_weight(ref.name, ref.level, table));
    return total;
}

// Only the first ref with the name counts, and later duplicates are ignored. With no match the
// result is a default Number.
Number first_capped_level(const std::vector<WeaponModRef>& refs, std::string_view name)
{
    for (const auto& ref : refs)
        if (ref.name == name)
            return capped_level(ref.level);
    return Number();
}

}  // namespace

NumberResult weap_adv_weight(const std::vector<WeaponModRef>& advantages)
{
    return total_weight(advantages, rules().WA_DICT);
}

NumberResult weap_def_weight(const std::vector<WeaponModRef>& defects)
{
    return total_weight(defects, rules().WD_DICT);
}

Number _devastating_level(const WeaponEntry& weapon)
{
    return first_capped_level(weapon.advantages, "Devastating");
}

Number _ineffective_level(const WeaponEntry& weapon)
{
    return first_capped_level(weapon.defects, "Ineffective");
}

NumberResult weapon_cost(const WeaponEntry& weapon, const Number& level, const Number& modifier,
    const CompiledFormula* attr_formula)
{
    return weapon_cost(weapon.gear.get(), level, modifier, _devastating_level(weapon),
        _ineffective_level(weapon), attr_formula);
}

NumberResult weapon_cost(
    const WeaponEntry& weapon, std::int64_t level, std::int64_t modifier, const CompiledFormula* attr_formula)
{
    return weapon_cost(weapon, Number::integer(level), Number::integer(modifier), attr_formula);
}

NumberResult weapon_cost(
    const WeaponEntry& weapon, std::int64_t level, std::int64_t modifier, std::string_view attr_formula_key)
{
    // A gear weapon costs its modifier alone, and no formula is looked up.
    if (weapon.gear.get())
        return Number::integer(modifier);
    return weapon_cost(weapon, level, modifier, attr_formula_for(attr_formula_key));
}

NumberResult weapon_damage(const WeaponEntry& weapon, const Number& level)
{
    return weapon_damage(weapon.gear.get(), level, weap_adv_weight(weapon.advantages),
        weap_def_weight(weapon.defects), _devastating_level(weapon), _ineffective_level(weapon));
}

NumberResult weapon_damage(const WeaponEntry& weapon, std::int64_t level)
{
    return weapon_damage(weapon, Number::integer(level));
}

NumberResult weapon_cost(const WeaponEntry& weapon, const CompiledFormula* attr_formula)
{
    const NumberResult level = number_or(weapon.level);
    const NumberResult modifier = number_or(weapon.modifier);
    // If either reading is an error, that error is returned, the level's first. A bad level with a
    // good modifier returns the level's error.
    if (!level || !modifier)
        return level ? modifier : level;
    return weapon_cost(weapon, *level, *modifier, attr_formula);
}

NumberResult weapon_damage(const WeaponEntry& weapon)
{
    const NumberResult level = number_or(weapon.level);
    // An error reading the level is returned as it is, without computing damage.
    return level ? weapon_damage(weapon, *level) : level;
}

}  // namespace zarn
