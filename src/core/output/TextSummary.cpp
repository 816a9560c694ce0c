#include "output/TextSummary.h"

#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "rules/CostRules.h"
#include "formula/FormulaBuiltins.h"
#include "rules/RuleTables.h"

#include <QString>

#include <string_view>
#include <vector>

namespace zarn {

namespace {

constexpr std::size_t WIDTH = 40;
constexpr std::size_t LABEL_WIDTH = 28;
constexpr std::size_t INFO_WIDTH = 14;

std::size_t char_count(std::string_view text)
{
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::string padded(std::string text, std::size_t width)
{
    const std::size_t n = char_count(text);
    if (n < width)
        text.append(width - n, ' ');
    return text;
}

std::string upper(const std::string& text)
{
    return QString::fromStdString(text).toUpper().toStdString();
}

std::string without_trailing_colons(std::string text)
{
    while (!text.empty() && text.back() == ':')
        text.pop_back();
    return text;
}

// The figure as a whole number (a fraction cut toward zero) with its sign always
// written: +5, +0, -3.
std::string signed_whole_text(const NumberResult& figure)
{
    if (!figure)
        return std::string(FIGURE_ERROR_TEXT);
    const Number arg[] = {*figure};
    const NumberResult whole = call_builtin(Builtin::Int, arg);
    if (!whole)
        return std::string(FIGURE_ERROR_TEXT);
    std::string text = whole->text();
    if (!text.empty() && text.front() != '-')
        text.insert(text.begin(), '+');
    return text;
}

class Lines {
public:
    void add(std::string line) { _lines.push_back(std::move(line)); }
    void rule() { add(std::string(WIDTH, '=')); }
    void section(const std::string& title)
    {
        add("");
        add(upper(title));
        add(repeated("\u2500", WIDTH));
    }
    void value(const std::string& label, const std::string& value)
    {
        add(padded(label, LABEL_WIDTH) + value);
    }
    void cost(
        const std::string& label, const std::string& info, const std::string& cost, const std::string& desc)
    {
        std::string line = padded(label, LABEL_WIDTH) + padded(info, INFO_WIDTH) + cost;
        if (!desc.empty())
            line += "  " + desc;
        add(std::move(line));
    }
    std::string joined() const
    {
        std::string out;
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            if (i)
                out += '\n';
            out += _lines[i];
        }
        return out;
    }

private:
    std::vector<std::string> _lines;
};

NumberResult plus(NumberResult a, std::int64_t b)
{
    if (!a)
        return a;
    return add(*a, Number::integer(b));
}

struct Texts {
    std::string lv = t("label_lv_col", "Lv");
    std::string dmg = t("label_dmg_abbr", "Dmg");
};

void item_lines(Lines& out, const LevelledList& list, std::string_view formula_key, const std::string& unit,
    bool refund, const Texts& texts)
{
    const CompiledFormula* formula = attr_formula_for(formula_key);
    for (const auto& entry : list) {
        const std::string cost = figure_text(entry_cost(*entry, formula));
        out.cost(item_display_name(*entry), texts.lv + " " + whole_number_text(entry->level),
            "(" + std::string(refund ? "-" : "") + cost + " " + unit + ")", entry->desc.get());
    }
}

void weapon_lines(Lines& out, const WeaponList& list, const std::string& formula_key, const std::string& unit,
    const Texts& texts)
{
    std::size_t n = 0;
    for (const auto& weapon : list) {
        ++n;
        const std::string name =
            weapon->name.get().empty() ? "Weapon " + std::to_string(n) : weapon->name.get();
        const std::string cost = figure_text(weapon_cost(*weapon, attr_formula_for(formula_key)));
        const std::string damage = figure_text(weapon_damage(*weapon));
        out.cost(name, texts.lv + " " + whole_number_text(weapon->level) + "  " + texts.dmg + " " + damage,
            "(" + cost + " " + unit + ")", weapon->desc.get());
    }
}

void skill_lines(Lines& out, const OrderedMap<SkillCosts>& table, const SkillCells<ObservableInt>& levels,
    const SkillCells<ObservableInt>& mods, const SkillCells<ObservableText>& descs,
    const std::string& setting, const std::string& title, const Texts& texts)
{
    const std::string unit = without_trailing_colons(t("label_sp_display", "SP:"));
    bool any = false;
    for (const auto& [key, costs] : table) {
        const auto* level_cell = levels.find(key);
        if (!level_cell)
            continue;
        const std::int64_t level = int_or(**level_cell);
        if (level <= 0)
            continue;
        if (!any) {
            out.section(title);
            any = true;
        }
        const std::int64_t* per_level = costs.per_setting.find(setting);
        NumberResult cost = mul(Number::integer(level), Number::integer(per_level ? *per_level : 0));
        const auto* mod = mods.find(key);
        cost = plus(cost, mod ? int_or(**mod) : 0);
        const auto* desc = descs.find(key);
        out.cost(display_name(key), texts.lv + " " + std::to_string(level),
            "(" + figure_text(cost) + " " + unit + ")", desc ? (*desc)->get() : std::string());
    }
}

}  // namespace

std::string _build_text_summary(const CharacterState& state)
{
    const RuleTables& tables = rules();
    const Texts texts;
    const std::string& attr_key = state.attr_formula.get();
    const std::string cp = t("label_cp", "CP");
    const std::string mp = t("label_mp", "MP");
    const Derived d = state.derived();
    Lines out;

    out.rule();
    out.add("  " + (state.char_name.get().empty() ? std::string("Unnamed") : state.char_name.get()));
    out.rule();

    out.section(t("section_core_values", "Core Values"));
    out.value(t("label_stat_formula_row", "Stat Formula"), display_name(state.stat_formula.get()));
    const std::string cost_col = t("label_cp_cost_col", "CP Cost");
    const std::pair<const char*, const char*> stat_labels[] = {
        {"label_body", "Body"}, {"label_mind", "Mind"}, {"label_soul", "Soul"}};
    const ObservableText* stats[] = {&state.body, &state.mind, &state.soul};
    for (int i = 0; i < 3; ++i) {
        const NumberResult value = number_or(*stats[i]);
        const std::string cost = figure_text(stat_cost(state.stat_formula.get(), value));
        out.value(
            t(stat_labels[i].first, stat_labels[i].second) + " (" + cost_col + " " + cost + " " + cp + ")",
            figure_text(value));
    }
    out.value(t("label_health_points", "Health Points"), figure_text(d.HP));
    out.value(t("label_energy_points", "Energy Points"), figure_text(d.EP));
    out.value(t("label_acv_long", "Attack Combat Value"), figure_text(d.ACV));
    out.value(t("label_dcv_long", "Defence Combat Value"), figure_text(d.DCV));
    out.value(t("label_shock_value", "Shock Value"), figure_text(d.SV));

    out.section(t("section_char_points", "Character Points"));
    out.value(t("label_cp_total_row", "CP total"), figure_text(number_or(state.cp_total)));
    out.value(t("label_cp_spent", "CP spent"), figure_text(state.cp_spent()));

    if (!state.attributes->empty()) {
        out.section(t("section_attributes", "Attributes"));
        item_lines(out, *state.attributes, attr_key, cp, false, texts);
    }
    if (!state.defects->empty()) {
        out.section(t("section_defects", "Defects"));
        item_lines(out, *state.defects, "Default", cp, true, texts);
    }
    if (!state.weapons->empty()) {
        out.section(t("section_weapons", "Weapons"));
        weapon_lines(out, *state.weapons, attr_key, cp, texts);
    }

    const std::string& setting = state.skill_setting.get();
    out.section(t("section_skill_points", "Skill Points") + "  [" + t("label_setting_short", "Setting:") + " "
        + display_name(setting) + "]");
    const NumberResult sp_total = state.sp_total_effective(&d);
    const NumberResult sp_used = state.sp_spent();
    out.value(t("label_total_sp", "SP total"), figure_text(sp_total));
    out.value(t("label_sp_spent", "SP spent"), figure_text(sp_used));
    NumberResult remaining = sp_total;
    if (remaining && sp_used)
        remaining = sub(*remaining, *sp_used);
    else if (!sp_used)
        remaining = sp_used;
    out.value("SP remaining", signed_whole_text(remaining));

    skill_lines(out, tables.SKILLS, state.skill_levels, state.skill_mods, state.skill_descs, setting,
        t("section_skills", "Skills"), texts);
    skill_lines(out, tables.COMBAT_SKILLS, state.combat_levels, state.combat_mods, state.combat_descs,
        setting, t("section_combat_skills", "Combat Skills"), texts);

    const std::string hp_label = without_trailing_colons(t("label_hp_display", "HP:"));
    for (const auto& mecha : state.mechas) {
        out.section(t("label_mecha_prefix", "Mecha:") + " " + mecha->name.get());
        out.value(hp_label, figure_text(mecha_hp(*mecha)));
        out.value(t("label_mp_total_row", "MP total"), figure_text(number_or(mecha->mp_total)));
        out.value(t("label_mp_spent", "MP spent"), figure_text(mecha->mp_spent(attr_key)));
        item_lines(out, *mecha->attributes, attr_key, mp, false, texts);
        weapon_lines(out, *mecha->weapons, attr_key, mp, texts);
        item_lines(out, *mecha->defects, "Default", mp, true, texts);
    }

    out.add("");
    out.rule();
    return out.joined();
}

}  // namespace zarn
