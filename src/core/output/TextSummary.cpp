/*
 * Builds the plain-text character summary. It has a framed name, the core values and derived
 * figures, character points with each attribute, defect and weapon, then skill points and skills,
 * and finally each mecha's figures. Lines collects the rows in fixed columns measured by display
 * width, so wide characters and combining marks keep the columns aligned. Labels come from t()
 * with English fallbacks. The figures come from CharacterState, MechaState and the cost rules in
 * force, and an error figure shows as figure_text gives it.
 */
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

// The length of the framing rules and section underlines.
constexpr std::size_t WIDTH = 40;
// Label and info columns. A label that fits leaves the cost starting at column 42 (28 + 14).
constexpr std::size_t LABEL_WIDTH = 28;
constexpr std::size_t INFO_WIDTH = 14;

// The code points of UTF-8 text (malformed bytes count as one each).
std::vector<char32_t> code_points(std::string_view text)
{
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte sets how many continuation bytes to expect: 0xF0 and above three, 0xE0
        // two, 0xC0 one. Below 0xC0, stray continuation bytes included, a byte stands alone.
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        // Masks off the length marker. 0x3F >> extra keeps 5, 4 or 3 payload bits, so lead 0xC3
        // with extra 1 keeps 0x03.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        std::size_t j = i + 1;
        for (int k = 0; k < extra && j < text.size(); ++k, ++j) {
            const auto next = static_cast<unsigned char>(text[j]);
            // A byte that is not a continuation ends the sequence here. It is then read as the
            // start of the next code point.
            if ((next & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

// Columns a code point takes in a monospace font: two for East Asian wide and
// full-width characters, none for combining marks and zero-width characters, one
// for the rest.
int columns_of(char32_t cp)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range zero[] = {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF},
        {0x05C1, 0x05C2}, {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F},
        {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},
        {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
        {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0x3099, 0x309A},
        {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}};
    static constexpr Range wide[] = {{0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
        {0xFE10, 0xFE19}, {0xFE30, 0xFE6F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
    // A linear scan of one range table.
    const auto in = [cp](const auto& ranges) {
        for (const Range& r : ranges)
            if (cp >= r.first && cp <= r.last)
                return true;
        return false;
    };
    if (in(zero))
        return 0;
    return in(wide) ? 2 : 1;
}

// The width of a text in columns of a monospace font.
std::size_t display_width(std::string_view text)
{
    std::size_t n = 0;
    for (char32_t cp : code_points(text))
        n += static_cast<std::size_t>(columns_of(cp));
    return n;
}

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A column: the text padded with spaces to `width` columns, and at least one space
// after a text that fills or overflows it, so that columns never run together.
std::string column(std::string text, std::size_t width)
{
    const std::size_t n = display_width(text);
    // Text shorter than the width is padded up to it: "Body" (4 columns) in LABEL_WIDTH gets 24
    // spaces. Text of 28 columns or more gets a single space.
    text.append(n < width ? width - n : 1, ' ');
    return text;
}

std::string upper(const std::string& text)
{
    // Case is changed through QString, so letters outside ASCII change case too. The text is
    // treated as UTF-8 both ways.
    return QString::fromStdString(text).toUpper().toStdString();
}

// A label without its closing colon and the space a language puts before it: "SP:",
// "SP :" (also with a no-break space) and the full-width "SP：" all give "SP".
std::string without_trailing_colons(std::string text)
{
    static constexpr std::string_view endings[] = {":", " ", "\u00a0", "\u202f", "\uff1a"};
    // Passes repeat until one removes nothing, so any run of these endings is stripped, such as a
    // trailing space after a colon.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view ending : endings) {
            if (text.size() >= ending.size()
                && std::string_view(text).substr(text.size() - ending.size()) == ending) {
                text.resize(text.size() - ending.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// The figure as a whole number (a fraction cut toward zero) with its sign always
// written: +5, +0, -3.
std::string signed_whole_text(const NumberResult& figure)
{
    if (!figure)
        return std::string(FIGURE_ERROR_TEXT);
    const Number arg[] = {*figure};
    // The whole part comes from the formula language's Int builtin, so the cut follows its rules.
    // If that call fails, the error text is shown too.
    const NumberResult whole = call_builtin(Builtin::Int, arg);
    if (!whole)
        return std::string(FIGURE_ERROR_TEXT);
    std::string text = whole->text();
    // Zero gets the plus sign as well, giving "+0".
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
        // The line-drawing character takes several bytes in UTF-8, so it is repeated as a string
        // rather than as a char.
        add(repeated("\u2500", WIDTH));
    }
    void value(const std::string& label, const std::string& value)
    {
        add(column(label, LABEL_WIDTH) + value);
    }
    void cost(
        const std::string& label, const std::string& info, const std::string& cost, const std::string& desc)
    {
        // Label and info are padded to their columns, but the cost is not. A non-empty description
        // follows the cost after two spaces.
        std::string line = column(label, LABEL_WIDTH) + column(info, INFO_WIDTH) + cost;
        if (!desc.empty())
            line += "  " + desc;
        add(std::move(line));
    }
    std::string joined() const
    {
        std::string out;
        // Lines are separated by '\n', with no newline after the last.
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

// An error passes through unchanged. Otherwise b is added as a whole number.
NumberResult plus(NumberResult a, std::int64_t b)
{
    if (!a)
        return a;
    return add(*a, Number::integer(b));
}

// The column words are looked up once per summary and passed down, not fetched for each row.
struct Texts {
    std::string lv = t("label_lv_col", "Lv");
    std::string dmg = t("label_dmg_abbr", "Dmg");
};

void item_lines(Lines& out, const LevelledEntries& list, std::string_view formula_key,
    const std::string& unit, bool refund, const Texts& texts)
{
    const CompiledFormula* formula = attr_formula_for(formula_key);
    for (const auto& entry : list) {
        // A refund puts a minus before the cost text, so a defect priced 10 shows "(-10 CP)".
        const std::string cost = figure_text(entry_cost(*entry, formula));
        out.cost(item_display_name(*entry), texts.lv + " " + whole_number_text(entry->level),
            "(" + std::string(refund ? "-" : "") + cost + " " + unit + ")", entry->desc.get());
    }
}

void weapon_lines(Lines& out, const WeaponEntries& list, const std::string& formula_key,
    const std::string& unit, const Texts& texts)
{
    // n counts every weapon, named or not, so an unnamed third weapon shows as "Weapon 3".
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
    // Rows follow the table's order. Skills with no level cell, or a level of 0 or below, are left
    // out. The section title is written before the first listed skill, so a table with nothing
    // listed adds no section.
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
        // The same price as skills_total: level times the setting's cost per level (0 when
        // missing), plus the mod. Level 3 at 2 per level with mod 1 shows "(7 SP)".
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
    // Computed once and reused, both for the derived figures and for the effective SP total.
    const Derived d = state.derived();
    Lines out;

    out.rule();
    // An empty name shows as "Unnamed", which is not passed through t().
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
        // Each stat's cost here is asked for with the stat formula's key, not a compiled formula.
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

    // A character list that is empty gets no section. Mecha lists further down have no section
    // headings of their own.
    if (!state.attributes->empty()) {
        out.section(t("section_attributes", "Attributes"));
        item_lines(out, *state.attributes, attr_key, cp, false, texts);
    }
    if (!state.defects->empty()) {
        out.section(t("section_defects", "Defects"));
        // Defects are priced with "Default", as in cp_spent, and shown as refunds.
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
    // When spent is an error, that error is shown. Otherwise an error total is shown, or total
    // minus spent: 20 total and 23 spent give "-3".
    NumberResult remaining = sp_total;
    if (remaining && sp_used)
        remaining = sub(*remaining, *sp_used);
    else if (!sp_used)
        remaining = sp_used;
    out.value(t("label_sp_remaining", "SP remaining"), signed_whole_text(remaining));

    skill_lines(out, tables.SKILLS, state.skill_levels, state.skill_mods, state.skill_descs, setting,
        t("section_skills", "Skills"), texts);
    skill_lines(out, tables.COMBAT_SKILLS, state.combat_levels, state.combat_mods, state.combat_descs,
        setting, t("section_combat_skills", "Combat Skills"), texts);

    // The colon is dropped to match the other value rows, whose labels carry none.
    const std::string hp_label = without_trailing_colons(t("label_hp_display", "HP:"));
    for (const auto& mecha : state.mechas) {
        out.section(t("label_mecha_prefix", "Mecha:") + " " + mecha->name.get());
        out.value(hp_label, figure_text(mecha_hp(*mecha)));
        out.value(t("label_mp_total_row", "MP total"), figure_text(number_or(mecha->mp_total)));
        // A mecha's MP spent uses the character's attribute formula key.
        out.value(t("label_mp_spent", "MP spent"), figure_text(mecha->mp_spent(attr_key)));
        item_lines(out, *mecha->attributes, attr_key, mp, false, texts);
        weapon_lines(out, *mecha->weapons, attr_key, mp, texts);
        item_lines(out, *mecha->defects, "Default", mp, true, texts);
    }

    // A blank line and then the closing rule end the summary.
    out.add("");
    out.rule();
    return out.joined();
}

}  // namespace zarn
