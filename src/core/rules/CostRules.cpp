/*
 * Turns rule formulas and game values into costs and weapon damage, with NumberResult carrying
 * either a number or an error through every step. accumulate and subtract keep the first error
 * that enters a sum, so one failed formula marks the whole figure, and figure_text prints such a
 * figure as the error text. Formulas are looked up by key in the loaded rules, each with a
 * fallback. Levels that are not above zero cost zero without needing any formula.
 */
#include "rules/CostRules.h"

namespace zarn {

namespace {

Number integer(std::int64_t v)
{
    return Number::integer(v);
}

// max(0, x) as the game writes it: x only when it is above 0.
Number at_least_zero(const Number& x)
{
    const Number zero;
    return (x > zero) ? x : zero;
}

}  // namespace

std::string figure_text(const NumberResult& figure)
{
    return figure ? figure->text() : std::string(FIGURE_ERROR_TEXT);
}

void accumulate(NumberResult& target, const NumberResult& delta)
{
    // An error already in the target stays; an error in the delta replaces the value, so the first
    // error wins.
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

const CompiledFormula* attr_formula_for(std::string_view key)
{
    // A linear look: the table is small and a string_view key needs no copy.
    const auto& fns = rules()._attr_formula_fns;
    const CompiledFormula* fallback = nullptr;
    // An exact name returns at once; otherwise the entry named "Default" becomes the answer, and
    // nullptr means neither exists.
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
    // Fallback order: the key itself, then the default stat formula, then the first stat formula
    // in the table.
    if (const FormulaPtr* formula = tables.STAT_FORMULAS.find(key))
        return formula->get();
    if (tables._formula_default)
        return tables._formula_default.get();
    if (!tables.STAT_FORMULAS.empty())
        return tables.STAT_FORMULAS.at_index(0).second.get();
    return nullptr;
}

NumberResult attr_cost(const Number& base_cost, const Number& level, const CompiledFormula* formula)
{
    // Levels not above zero cost zero before the formula is checked, so rules without "Default"
    // fail only once a level is bought.
    if (!(level > Number()))
        return Number();
    if (!formula)
        return Error{"The rules have no attribute formula \"Default\"."};
    return formula->evaluate_attr(base_cost, level);
}

NumberResult attr_cost(const Number& base_cost, std::int64_t level, const CompiledFormula* formula)
{
    return attr_cost(base_cost, integer(level), formula);
}

NumberResult attr_cost(const Number& base_cost, std::int64_t level, std::string_view formula_key)
{
    if (level <= 0)
        return Number();
    return attr_cost(base_cost, level, attr_formula_for(formula_key));
}

NumberResult stat_cost(const CompiledFormula* stat_formula, const Number& value)
{
    if (!stat_formula)
        return Error{"The rules have no stat formula."};
    return stat_formula->evaluate_stat(value);
}

NumberResult stat_cost(const std::string& stat_formula_key, const NumberResult& value)
{
    if (!value)
        return value;
    return stat_cost(stat_formula_for(stat_formula_key), *value);
}

NumberResult stat_cost(const std::string& stat_formula_key, std::int64_t value)
{
    return stat_cost(stat_formula_for(stat_formula_key), integer(value));
}

NumberResult modifier_weight(
    std::string_view key, const Number& level, const std::unordered_map<std::string, WeaponModifier>& table)
{
    auto it = table.find(std::string(key));
    if (it == table.end())
        return level;  // unknown key: weight 1
    return mul(it->second.weight, level);
}

Number capped_level(const Number& level)
{
    const Number three = integer(3);
    // The level, capped at 3: 5 gives 3, and 2 gives 2.
    return (three < level) ? three : level;
}

NumberResult weapon_cost(bool gear, const Number& level, const Number& modifier, const Number& devastating,
    const Number& ineffective, const CompiledFormula* attr_formula)
{
    // Gear costs the modifier alone; otherwise the cost is the attribute formula on the weapon
    // base cost at the level, plus modifier and devastating, minus ineffective.
    if (gear)
        return modifier;
    NumberResult cost = attr_cost(integer(WEAPON_BASE_COST), level, attr_formula);
    accumulate(cost, modifier);
    accumulate(cost, devastating);
    subtract(cost, ineffective);
    return cost;
}

NumberResult weapon_damage(bool gear, const Number& level, const NumberResult& advantage_weight,
    const NumberResult& defect_weight, const Number& devastating, const Number& ineffective)
{
    // net = level − advantage + defect; damage = 15 × max(0, net) + 4 × (devastating −
    // ineffective), floored at 0, with 5 and 1 in place of 15 and 4 for gear. For level 2,
    // advantage 1, defect 0 and devastating 1 this gives 15 + 4 = 19, or 5 + 1 = 6 as gear; with
    // ineffective 2 instead of devastating, it gives 15 − 8 = 7.
    NumberResult net = level;
    subtract(net, advantage_weight);
    accumulate(net, defect_weight);
    if (!net)
        return net;
    NumberResult damage = mul(integer(gear ? 5 : 15), at_least_zero(*net));
    NumberResult bonus = sub(devastating, ineffective);
    if (bonus)
        bonus = mul(*bonus, integer(gear ? 1 : 4));
    accumulate(damage, bonus);
    if (!damage)
        return damage;
    return at_least_zero(*damage);
}

}  // namespace zarn
