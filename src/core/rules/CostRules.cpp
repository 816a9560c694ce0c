#include "rules/CostRules.h"

#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "rules/RuleTables.h"

namespace zarn {

namespace {

Number integer(std::int64_t v)
{
    return Number::integer(v);
}

// target += delta, keeping the first failure.
void accumulate(NumberResult& target, const NumberResult& delta)
{
    if (!target)
        return;
    if (!delta) {
        target = delta;
        return;
    }
    target = add(*target, *delta);
}

void subtract(NumberResult& target, const NumberResult& delta)
{
    if (!target)
        return;
    if (!delta) {
        target = delta;
        return;
    }
    target = sub(*target, *delta);
}

NumberResult times(std::int64_t level, const Number& per_level)
{
    return mul(integer(level), per_level);
}

// max(0, x) as the game writes it: x only when it is above 0.
Number at_least_zero(const Number& x)
{
    const Number zero;
    return (x > zero) ? x : zero;
}

const WeaponModRef* first_named(const std::vector<WeaponModRef>& refs, std::string_view name)
{
    for (const auto& ref : refs)
        if (ref.name == name)
            return &ref;
    return nullptr;
}

Number capped_level(const WeaponModRef* ref)
{
    if (!ref)
        return Number();
    const Number three = integer(3);
    return (three < ref->level) ? three : ref->level;
}

NumberResult total_weight(const std::vector<WeaponModRef>& refs,
                          const std::unordered_map<std::string, WeaponModifier>& table)
{
    NumberResult total = Number();
    for (const auto& ref : refs) {
        auto it = table.find(ref.name);
        if (it == table.end())
            accumulate(total, ref.level);  // unknown key: weight 1
        else
            accumulate(total, mul(it->second.weight, ref.level));
    }
    return total;
}

bool is_gear(const WeaponEntry& weapon)
{
    return weapon.gear.get();
}

// Calls fn(modifier, level) for every entry that the table gives a modifier.
template <class Fn>
void for_each_modifier(const LevelledList& list,
                       const std::unordered_map<std::string, StatModifier>& table, Fn&& fn)
{
    for (const auto& entry : list) {
        auto it = table.find(entry->name);
        if (it == table.end() || it->second.stat.empty())
            continue;
        fn(it->second, int_or(entry->level));
    }
}

NumberResult levelled_total(const LevelledList& list, const CompiledFormula* formula)
{
    NumberResult total = Number();
    for (const auto& entry : list) {
        accumulate(total, attr_cost(entry->base_cost, int_or(entry->level), formula));
        accumulate(total, integer(int_or(entry->modifier)));
        if (!total)
            break;
    }
    return total;
}

NumberResult weapons_total(const WeaponList& list, const CompiledFormula* formula)
{
    NumberResult total = Number();
    for (const auto& weapon : list) {
        accumulate(total,
                   weapon_cost(*weapon, int_or(weapon->level), int_or(weapon->modifier), formula));
        if (!total)
            break;
    }
    return total;
}

// attributes + weapons - defects, the defects always priced with "Default".
NumberResult items_total(const LevelledList& attributes, const WeaponList& weapons,
                         const LevelledList& defects, const CompiledFormula* formula)
{
    NumberResult total = levelled_total(attributes, formula);
    accumulate(total, weapons_total(weapons, formula));
    subtract(total, levelled_total(defects, attr_formula_for("Default")));
    return total;
}

NumberResult skills_total(const SkillCells<ObservableInt>& levels,
                          const SkillCells<ObservableInt>& mods,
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

} // namespace

std::string figure_text(const NumberResult& figure)
{
    return figure ? figure->text() : std::string(FIGURE_ERROR_TEXT);
}

const CompiledFormula* attr_formula_for(std::string_view key)
{
    // A linear look: the table is small and a string_view key needs no copy.
    const auto& fns = rules()._attr_formula_fns;
    const CompiledFormula* fallback = nullptr;
    for (const auto& [name, formula] : fns) {
        if (name == key)
            return formula.get();
        if (name == "Default")
            fallback = formula.get();
    }
    return fallback;
}

const CompiledFormula* stat_formula_for(const std::string& key)
{
    const RuleTables& tables = rules();
    if (const FormulaPtr* formula = tables.STAT_FORMULAS.find(key))
        return formula->get();
    if (tables._formula_default)
        return tables._formula_default.get();
    if (!tables.STAT_FORMULAS.empty())
        return tables.STAT_FORMULAS.at_index(0).second.get();
    return nullptr;
}

NumberResult attr_cost(const Number& base_cost, std::int64_t level, const CompiledFormula* formula)
{
    if (level <= 0)
        return Number();
    if (!formula)
        return Error{"The rules have no attribute formula \"Default\"."};
    return formula->evaluate_attr(base_cost, integer(level));
}

NumberResult attr_cost(const Number& base_cost, std::int64_t level, std::string_view formula_key)
{
    if (level <= 0)
        return Number();
    return attr_cost(base_cost, level, attr_formula_for(formula_key));
}

NumberResult stat_cost(const std::string& stat_formula_key, std::int64_t value)
{
    const CompiledFormula* formula = stat_formula_for(stat_formula_key);
    if (!formula)
        return Error{"The rules have no stat formula."};
    return formula->evaluate_stat(integer(value));
}

NumberResult weap_adv_weight(const std::vector<WeaponModRef>& advantages)
{
    return total_weight(advantages, rules()._WA_DICT);
}

NumberResult weap_def_weight(const std::vector<WeaponModRef>& defects)
{
    return total_weight(defects, rules()._WD_DICT);
}

Number _devastating_level(const WeaponEntry& weapon)
{
    return capped_level(first_named(weapon.advantages, "Devastating"));
}

Number _ineffective_level(const WeaponEntry& weapon)
{
    return capped_level(first_named(weapon.defects, "Ineffective"));
}

NumberResult weapon_cost(const WeaponEntry& weapon, std::int64_t level, std::int64_t modifier,
                         const CompiledFormula* attr_formula)
{
    if (is_gear(weapon))
        return integer(modifier);
    NumberResult cost = attr_cost(integer(WEAPON_BASE_COST), level, attr_formula);
    accumulate(cost, integer(modifier));
    accumulate(cost, _devastating_level(weapon));
    subtract(cost, _ineffective_level(weapon));
    return cost;
}

NumberResult weapon_cost(const WeaponEntry& weapon, std::int64_t level, std::int64_t modifier,
                         std::string_view attr_formula_key)
{
    if (is_gear(weapon))
        return integer(modifier);
    return weapon_cost(weapon, level, modifier, attr_formula_for(attr_formula_key));
}

NumberResult weapon_damage(const WeaponEntry& weapon, std::int64_t level)
{
    const bool gear = is_gear(weapon);
    NumberResult net = integer(level);
    subtract(net, weap_adv_weight(weapon.advantages));
    accumulate(net, weap_def_weight(weapon.defects));
    if (!net)
        return net;
    NumberResult damage = mul(integer(gear ? 5 : 15), at_least_zero(*net));
    NumberResult bonus = sub(_devastating_level(weapon), _ineffective_level(weapon));
    if (bonus)
        bonus = mul(*bonus, integer(gear ? 1 : 4));
    accumulate(damage, bonus);
    if (!damage)
        return damage;
    return at_least_zero(*damage);
}

Derived derived(const CharacterState& state)
{
    const std::int64_t b = int_or(state.body);
    const std::int64_t m = int_or(state.mind);
    const std::int64_t s = int_or(state.soul);

    NumberResult sum = integer(b);
    accumulate(sum, integer(s));
    accumulate(sum, integer(m));
    NumberResult acv = sum ? floor_div(*sum, integer(3)) : sum;
    accumulate(acv, integer(int_or(state.acv_mod)));

    Derived d;
    NumberResult acv_bonus = Number();
    const RuleTables& tables = rules();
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
    for_each_modifier(*state.attributes, tables.ATTR_MODIFIES,
                      [&](const StatModifier& mod, std::int64_t level) {
                          if (NumberResult* t = target(mod.stat))
                              accumulate(*t, times(level, mod.per_level));
                      });
    for_each_modifier(*state.defects, tables.DEFECT_MODIFIES,
                      [&](const StatModifier& mod, std::int64_t level) {
                          if (NumberResult* t = target(mod.stat))
                              subtract(*t, times(level, mod.per_level));
                      });

    auto five_times = [](std::int64_t x, std::int64_t y) -> NumberResult {
        NumberResult sum = integer(x);
        accumulate(sum, integer(y));
        return sum ? mul(*sum, integer(5)) : sum;
    };
    accumulate(d.HP, five_times(b, s));
    accumulate(d.HP, integer(int_or(state.hp_mod)));
    accumulate(d.EP, five_times(m, s));
    accumulate(d.EP, integer(int_or(state.ep_mod)));
    // DCV follows ACV with acv_mod and "CV" modifiers, not with the ACV bonus.
    accumulate(d.DCV, acv);
    accumulate(d.DCV, integer(-2));
    accumulate(d.DCV, integer(int_or(state.dcv_mod)));
    accumulate(acv, acv_bonus);
    d.ACV = acv;
    accumulate(d.SV, d.HP ? floor_div(*d.HP, integer(5)) : d.HP);
    accumulate(d.SV, integer(int_or(state.sv_mod)));
    d.Body = integer(b);
    d.Mind = integer(m);
    d.Soul = integer(s);
    return d;
}

NumberResult sp_total_effective(const CharacterState& state, const Derived* derived_record)
{
    NumberResult total = integer(int_or(state.sp_total));
    if (derived_record) {
        accumulate(total, derived_record->SP_bonus);
    } else {
        const Derived d = derived(state);
        accumulate(total, d.SP_bonus);
    }
    return total;
}

NumberResult cp_spent(const CharacterState& state)
{
    NumberResult total = Number();
    const CompiledFormula* stat_formula = stat_formula_for(state.stat_formula.get());
    if (!stat_formula)
        return Error{"The rules have no stat formula."};
    for (const ObservableText* stat : {&state.body, &state.mind, &state.soul}) {
        accumulate(total, stat_formula->evaluate_stat(integer(int_or(*stat))));
    }
    accumulate(total, items_total(*state.attributes, *state.weapons, *state.defects,
                                  attr_formula_for(state.attr_formula.get())));
    return total;
}

NumberResult sp_spent(const CharacterState& state)
{
    const RuleTables& tables = rules();
    const std::string& setting = state.skill_setting.get();
    NumberResult total = skills_total(state.skill_levels, state.skill_mods, tables.SKILLS, setting);
    accumulate(total,
               skills_total(state.combat_levels, state.combat_mods, tables.COMBAT_SKILLS, setting));
    return total;
}

NumberResult mp_spent(const MechaState& mecha, std::string_view attr_formula_key)
{
    return items_total(*mecha.attributes, *mecha.weapons, *mecha.defects,
                       attr_formula_for(attr_formula_key));
}

NumberResult mecha_hp(const MechaState& mecha)
{
    const RuleTables& tables = rules();
    NumberResult hp = integer(MECHA_BASE_HP);
    for_each_modifier(*mecha.attributes, tables.ATTR_MODIFIES,
                      [&](const StatModifier& mod, std::int64_t level) {
                          if (mod.stat == "HP")
                              accumulate(hp, times(level, mod.per_level));
                      });
    for_each_modifier(*mecha.defects, tables.DEFECT_MODIFIES,
                      [&](const StatModifier& mod, std::int64_t level) {
                          if (mod.stat == "HP")
                              subtract(hp, times(level, mod.per_level));
                      });
    return hp;
}

// ---- the state operations

Derived CharacterState::derived() const
{
    return zarn::derived(*this);
}

NumberResult CharacterState::sp_total_effective(const Derived* derived_record) const
{
    return zarn::sp_total_effective(*this, derived_record);
}

NumberResult CharacterState::cp_spent() const
{
    return zarn::cp_spent(*this);
}

NumberResult CharacterState::sp_spent() const
{
    return zarn::sp_spent(*this);
}

NumberResult MechaState::mp_spent(std::string_view attr_formula_key) const
{
    return zarn::mp_spent(*this, attr_formula_key);
}

} // namespace zarn
