// The totals of a character and a mecha: derived values and the CP, SP and MP spent,
// summed from the rules that price one thing (rules/CostRules.h). Every operation
// reads the current cells and the rule tables in force and keeps nothing.

#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"

namespace zarn {

namespace {

// Shorthand for Number::integer, used to build each whole-number constant and cell reading in this
// file.
Number integer(std::int64_t v)
{
    return Number::integer(v);
}

// An error level passes through unchanged. Otherwise the result is level times per_level: level 3
// with per_level 10 gives 30.
NumberResult times(const NumberResult& level, const Number& per_level)
{
    return level ? mul(*level, per_level) : level;
}

// Calls fn(modifier, level) for every entry that the table gives a modifier.
template <class Fn>
void for_each_modifier(
    const LevelledEntries& list, const std::unordered_map<std::string, StatModifier>& table, Fn&& fn)
{
    // Entries whose name the table lacks, or whose table row names no stat, are skipped. The level
    // is read with number_or, so a bad level still reaches fn, as an error result.
    for (const auto& entry : list) {
        auto it = table.find(entry->name);
        if (it == table.end() || it->second.stat.empty())
            continue;
        fn(it->second, number_or(entry->level));
    }
}

// Sums entry_cost over the list. The loop stops as soon as the running total becomes an error, so
// that error is the result.
NumberResult levelled_total(const LevelledEntries& list, const CompiledFormula* formula)
{
    NumberResult total = Number();
    for (const auto& entry : list) {
        accumulate(total, entry_cost(*entry, formula));
        if (!total)
            break;
    }
    return total;
}

// Works like levelled_total, but each weapon is priced through weapon_cost.
NumberResult weapons_total(const WeaponEntries& list, const CompiledFormula* formula)
{
    NumberResult total = Number();
    for (const auto& weapon : list) {
        accumulate(total, weapon_cost(*weapon, formula));
        if (!total)
            break;
    }
    return total;
}

// attributes + weapons - defects, the defects always priced with "Default".
NumberResult items_total(const LevelledEntries& attributes, const WeaponEntries& weapons,
    const LevelledEntries& defects, const CompiledFormula* formula)
{
    NumberResult total = levelled_total(attributes, formula);
    accumulate(total, weapons_total(weapons, formula));
    // Defects are priced with the "Default" formula whatever formula prices attributes and
    // weapons, so a change of attribute formula leaves the defect refund as it was.
    subtract(total, levelled_total(defects, attr_formula_for("Default")));
    return total;
}

// Each skill with level 1 or more costs level times its per-level cost in the current setting,
// plus its mod cell if it has one. A skill missing from the table, or lacking a cost for the
// setting, costs 0 per level but still adds its mod. A skill below level 1 adds nothing, its mod
// included. Example: level 2 at 3 per level with mod -1 gives 5.
NumberResult skills_total(const SkillCells<ObservableInt>& levels, const SkillCells<ObservableInt>& mods,
    const OrderedMap<SkillCosts>& table, const std::string& setting)
{
    NumberResult total = Number();
    for (const auto& [key, cell] : levels) {
        const std::int64_t level = int_or(*cell);
        if (level < 1)
            continue;
        std::int64_t per_level = 0;
        if (const SkillCosts* costs = table.find(key))
            if (const std::int64_t* cost = costs->per_setting.find(setting))
                per_level = *cost;
        accumulate(total, mul(integer(level), integer(per_level)));
        if (const auto* mod = mods.find(key))
            accumulate(total, integer(int_or(**mod)));
    }
    return total;
}

}  // namespace

// The ACV base is floor((Body + Soul + Mind) / 3) + acv_mod. For example, Body 5, Soul 4 and Mind
// 6 sum to 15, which gives a base of 5 before acv_mod.
Derived CharacterState::derived() const
{
    const NumberResult b = number_or(body);
    const NumberResult m = number_or(mind);
    const NumberResult s = number_or(soul);

    NumberResult sum = b;
    accumulate(sum, s);
    accumulate(sum, m);
    NumberResult acv = sum ? floor_div(*sum, integer(3)) : sum;
    accumulate(acv, number_or(acv_mod));

    Derived d;
    NumberResult acv_bonus = Number();
    const RuleTables& tables = rules();
    // Maps a modifier's stat name to the figure it changes. "CV" goes into the ACV base, which DCV
    // also copies. "ACV" goes into a bonus that reaches ACV alone. An unknown stat gives nullptr,
    // and that modifier is ignored.
    auto target = [&](const std::string& stat) -> NumberResult* {
        if (stat == "CV")
            return &acv;
        if (stat == "ACV")
            return &acv_bonus;
        if (stat == "DCV")
            return &d.DCV;
        if (stat == "HP")
            return &d.HP;
        if (stat == "EP")
            return &d.EP;
        if (stat == "SP")
            return &d.SP_bonus;
        if (stat == "SV")
            return &d.SV;
        return nullptr;
    };
    for_each_modifier(
        *attributes, tables.ATTR_MODIFIES, [&](const StatModifier& mod, const NumberResult& level) {
            if (NumberResult* t = target(mod.stat))
                accumulate(*t, times(level, mod.per_level));
        });
    // Defects subtract level times per_level from the same targets that attributes add to.
    for_each_modifier(
        *defects, tables.DEFECT_MODIFIES, [&](const StatModifier& mod, const NumberResult& level) {
            if (NumberResult* t = target(mod.stat))
                subtract(*t, times(level, mod.per_level));
        });

    auto five_times = [](const NumberResult& x, const NumberResult& y) -> NumberResult {
        NumberResult sum = x;
        accumulate(sum, y);
        return sum ? mul(*sum, integer(5)) : sum;
    };
    // HP is 5 × (Body + Soul) plus hp_mod, and EP is 5 × (Mind + Soul) plus ep_mod. Both add to
    // the modifier sums already in d.HP and d.EP. Body 5 and Soul 4 give 45 HP before modifiers.
    accumulate(d.HP, five_times(b, s));
    accumulate(d.HP, number_or(hp_mod));
    accumulate(d.EP, five_times(m, s));
    accumulate(d.EP, number_or(ep_mod));
    // DCV follows ACV with acv_mod and "CV" modifiers, not with the ACV bonus.
    accumulate(d.DCV, acv);
    // The fixed -2 puts DCV two below the ACV base, so a base of 5 gives 3 before dcv_mod and the
    // DCV modifiers.
    accumulate(d.DCV, integer(-2));
    accumulate(d.DCV, number_or(dcv_mod));
    // The "ACV" bonus is added only after DCV has taken its copy of acv.
    accumulate(acv, acv_bonus);
    d.ACV = acv;
    // SV is floor(HP / 5) plus sv_mod and the SV modifiers. It must come after HP is complete: HP
    // 45 gives 9.
    accumulate(d.SV, d.HP ? floor_div(*d.HP, integer(5)) : d.HP);
    accumulate(d.SV, number_or(sv_mod));
    d.Body = b;
    d.Mind = m;
    d.Soul = s;
    return d;
}

// A caller that already holds a Derived passes it in, which spares a second derived() call. Either
// way, the "SP" modifier sum is added to sp_total.
NumberResult CharacterState::sp_total_effective(const Derived* derived_record) const
{
    NumberResult total = number_or(sp_total);
    if (derived_record) {
        accumulate(total, derived_record->SP_bonus);
    } else {
        const Derived d = derived();
        accumulate(total, d.SP_bonus);
    }
    return total;
}

// With no stat formula, the whole figure fails before anything is summed. Otherwise Body, Mind and
// Soul are each priced by stat_cost, then attributes plus weapons minus defects under the
// character's attribute formula.
NumberResult CharacterState::cp_spent() const
{
    NumberResult total = Number();
    const CompiledFormula* formula = stat_formula_for(stat_formula.get());
    if (!formula)
        return Error{"The rules have no stat formula."};
    for (const ObservableText* stat : {&body, &mind, &soul}) {
        const NumberResult value = number_or(*stat);
        accumulate(total, value ? stat_cost(formula, *value) : value);
    }
    accumulate(total, items_total(*attributes, *weapons, *defects, attr_formula_for(attr_formula.get())));
    return total;
}

// Regular skills and combat skills are both priced in the same skill setting, each against its own
// table.
NumberResult CharacterState::sp_spent() const
{
    const RuleTables& tables = rules();
    const std::string& setting = skill_setting.get();
    NumberResult total = skills_total(skill_levels, skill_mods, tables.SKILLS, setting);
    accumulate(total, skills_total(combat_levels, combat_mods, tables.COMBAT_SKILLS, setting));
    return total;
}

// The same item sum as the character's, without stats. The caller chooses the attribute formula
// key.
NumberResult MechaState::mp_spent(std::string_view attr_formula_key) const
{
    return items_total(*attributes, *weapons, *defects, attr_formula_for(attr_formula_key));
}

// Mecha HP starts at MECHA_BASE_HP and takes only the "HP" modifiers: attributes add them and
// defects subtract them. Modifiers to other stats are ignored here.
NumberResult mecha_hp(const MechaState& mecha)
{
    const RuleTables& tables = rules();
    NumberResult hp = integer(MECHA_BASE_HP);
    for_each_modifier(
        *mecha.attributes, tables.ATTR_MODIFIES, [&](const StatModifier& mod, const NumberResult& level) {
            if (mod.stat == "HP")
                accumulate(hp, times(level, mod.per_level));
        });
    for_each_modifier(
        *mecha.defects, tables.DEFECT_MODIFIES, [&](const StatModifier& mod, const NumberResult& level) {
            if (mod.stat == "HP")
                subtract(hp, times(level, mod.per_level));
        });
    return hp;
}

}  // namespace zarn
