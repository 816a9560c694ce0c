/*
 * Builds the sheet's three kinds of table (attribute or defect, weapon, skills) as TableColumns of
 * Row objects, and lays out every cell's text once through SheetTexts when the row is made. Each
 * Row counts its height in units, the lines it can be split between. Its height and draw take a
 * half-open range [from, to) of those units, so a row can be split across pages. Column offsets
 * and widths are fractions of the table width w. The heading builders repeat the rows' fractions,
 * so changing one set without the other puts headings and cells out of line.
 */
#include "output/sheet/SheetTables.h"

#include "model/LevelledEntry.h"
#include "model/WeaponEntry.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"

#include <algorithm>
#include <array>

namespace zarn::sheet {

namespace {

// Headings wrap into at most this many lines at the smallest size.
constexpr int HEADING_LINES = 3;

// A cell's laid-out text and its line count: a typed text of white space alone still
// takes one (empty) line.
struct Cell {
    Shaped text;
    std::size_t lines = 0;
};

// A cell as typed (names, figures, skill lines): on one line when it fits, as the
// page plan draws it, else wrapped.
Cell cell(SheetTexts& texts, const std::string& text, Face face, double size, double width)
{
    // An empty text gives a Cell with no shaped text and zero lines, so it adds nothing to the
    // row's line count; figure_cell and notes_cell do the same.
    if (text.empty())
        return {};
    Shaped shaped = texts.wrapped(text, face, size, width);
    return {shaped, std::max<std::size_t>(1, shaped->line_count())};
}

// A figure (a level, a cost): at its size when it fits, else made smaller down to
// MIN_HEADING_SIZE, so that its digits stay on one line; only a figure too wide even
// then is wrapped, never cut.
Cell figure_cell(SheetTexts& texts, const std::string& text, Face face, double size, double width)
{
    if (text.empty())
        return {};
    Shaped shaped = texts.fitted(text, face, size, width, 0);
    return {shaped, std::max<std::size_t>(1, shaped->line_count())};
}

// A note or description, in the sheet's word wrap.
Cell notes_cell(SheetTexts& texts, const std::string& text, Face face, double size, double width)
{
    if (text.empty())
        return {};
    Shaped shaped = texts.notes(text, face, size, width);
    return {shaped, std::max<std::size_t>(1, shaped->line_count())};
}

Rgb background(bool alternate)
{
    return alternate ? ALT_ROW : WHITE;
}

// The height of a main line showing k lines; `notes` when it shows description lines.
double main_line_height(std::size_t k, bool notes)
{
    // Example: k = 3 lines gives max(ROW_H, 3·LINE_H + 2 mm). A single line without notes keeps
    // the plain ROW_H, but a single notes line still goes through the max and can come out taller.
    if (!notes && k <= 1)
        return ROW_H;
    return std::max(ROW_H, static_cast<double>(k) * LINE_H + 2 * MM);
}

std::string tx(const char* key, const char* fallback)
{
    return t(key, fallback);
}

class AttrRow : public Row {
public:
    AttrRow(SheetTexts& texts, const SheetRow& row, double w) : _w(w)
    {
        // The widths add up to w, and _x holds each column's left edge as the running total of the
        // widths before it (0, 0.43, 0.52 and 0.65 of w). Each cell is laid out 3 points narrower
        // than its column and drawn 1 point in from its edge.
        const double widths[4] = {0.43 * w, 0.09 * w, 0.13 * w, 0.35 * w};
        _x = {0, 0.43 * w, 0.52 * w, 0.65 * w};
        const std::string* values[4] = {&row.name, &row.level, &row.figure, &row.desc};
        for (std::size_t c = 0; c < 4; ++c) {
            // The name wraps, the notes use the sheet's word wrap, and the level and figure shrink
            // to stay on one line; the row's units are the lines of its tallest cell.
            if (c == 0)
                _cells[c] = cell(texts, *values[c], Face::Regular, 7.5, widths[c] - 3);
            else if (c == 3)
                _cells[c] = notes_cell(texts, *values[c], Face::Regular, 7.5, widths[c] - 3);
            else
                _cells[c] = figure_cell(texts, *values[c], Face::Regular, 7.5, widths[c] - 3);
            _units = std::max(_units, _cells[c].lines);
        }
    }

    std::size_t units() const override { return _units; }

    double height(std::size_t from, std::size_t to) const override
    {
        // The notes flag holds only while the slice starts inside the notes' lines, so a one-line
        // continuation that lies past the notes gets the plain row height.
        return main_line_height(to - from, from < _cells[3].lines);
    }

    void draw(SheetDocument& doc, double x, double top, std::size_t from, std::size_t to,
        bool alternate) const override
    {
        const double h = height(from, to);
        doc.box(x, top - h, _w, h, background(alternate));
        for (std::size_t c = 0; c < 4; ++c)
            doc.text(_cells[c].text, x + _x[c] + 1, top - 3.8 * MM, Align::Left, BLACK, LINE_H, from, to);
        doc.line(x, top - h, x + _w, top - h, RULE, 0.2);
    }

private:
    double _w;
    std::array<double, 4> _x{};
    std::array<Cell, 4> _cells;
    std::size_t _units = 1;
};

class WeaponRow : public Row {
public:
    WeaponRow(SheetTexts& texts, const WeaponEntry& weapon, double w, const CompiledFormula* formula,
        const std::string& adv_label, const std::string& def_label)
        : _w(w)
    {
        // The column widths add up to 0.49·w, which is where the description column starts
        // (_desc_x); the description takes the rest of the width less 4 points.
        const double widths[5] = {0.24 * w, 0.05 * w, 0.08 * w, 0.07 * w, 0.05 * w};
        double start = 0;
        const std::string values[5] = {weapon.name.get(), whole_number_text(weapon.level),
            figure_text(weapon_cost(weapon, formula)), figure_text(weapon_damage(weapon)),
            weapon.gear.get() ? "\u2713" : ""};
        for (std::size_t c = 0; c < 5; ++c) {
            _x[c] = start;
            start += widths[c];
            // Level, cost and damage (columns 1 to 3) are figures that stay on one line where they
            // can; the name and gear columns wrap.
            _cells[c] = c >= 1 && c <= 3 ? figure_cell(texts, values[c], Face::Bold, 7.5, widths[c] - 2)
                                         : cell(texts, values[c], Face::Bold, 7.5, widths[c] - 2);
            _main = std::max(_main, _cells[c].lines);
        }
        _desc_x = 0.49 * w;
        _desc = notes_cell(texts, weapon.desc.get(), Face::Regular, 7, w - 0.49 * w - 2 - 2);
        _main = std::max(_main, _desc.lines);
        // The advantage line is its own block below the main line, in 6.5-point oblique, laid out
        // 4 points narrower than the row and drawn 4 points in. It always counts at least one
        // unit, even when both lists are empty and adv_text gives a dash.
        const std::string adv_line = "  " + adv_label + ' ' + adv_text(weapon.advantages) + "   " + def_label
            + ' ' + adv_text(weapon.defects);
        _adv = texts.wrapped(adv_line, Face::Oblique, 6.5, w - 4);
        _adv_units = std::max<std::size_t>(1, _adv->line_count());
    }

    // Units 0 to _main − 1 are main lines, and units from _main on are lines of the advantage
    // block.
    std::size_t units() const override { return _main + _adv_units; }

    double height(std::size_t from, std::size_t to) const override
    {
        // Example: with _main = 2, _adv_units = 2, from = 1 and to = 3 there is one main line
        // (min(3,2) − 1) and one advantage line (3 − max(1,2)). So h = main_line_height(1, 1 <
        // _desc.lines) + ADV_ROW_H, and each further advantage line adds ADV_LINE_H.
        const std::size_t main_lines = from < _main ? std::min(to, _main) - from : 0;
        const std::size_t adv_lines = to > _main ? to - std::max(from, _main) : 0;
        double h = main_lines ? main_line_height(main_lines, from < _desc.lines) : 0;
        if (adv_lines)
            h += ADV_ROW_H + static_cast<double>(adv_lines - 1) * ADV_LINE_H;
        return h;
    }

    void draw(SheetDocument& doc, double x, double top, std::size_t from, std::size_t to,
        bool alternate) const override
    {
        const double h = height(from, to);
        doc.box(x, top - h, _w, h, background(alternate));
        const std::size_t main_to = std::min(to, _main);
        if (from < _main) {
            const double base = top - 3.8 * MM;
            for (std::size_t c = 0; c < 5; ++c)
                doc.text(_cells[c].text, x + _x[c] + 1, base, Align::Left, BLACK, LINE_H, from, main_to);
            doc.text(_desc.text, x + _desc_x + 1, base, Align::Left, DIM, LINE_H, from, main_to);
        }
        // The advantage text starts below whatever main lines this slice shows; adv_from and to −
        // _main index into the advantage block's own lines.
        if (to > _main) {
            const double main_h = from < _main ? main_line_height(main_to - from, from < _desc.lines) : 0;
            const std::size_t adv_from = std::max(from, _main) - _main;
            doc.text(
                _adv, x + 4, top - main_h - 2.8 * MM, Align::Left, DIM, ADV_LINE_H, adv_from, to - _main);
        }
        doc.line(x, top - h, x + _w, top - h, RULE, 0.2);
    }

private:
    double _w;
    std::array<double, 5> _x{};
    std::array<Cell, 5> _cells;
    double _desc_x = 0;
    Cell _desc;
    Shaped _adv;
    std::size_t _main = 1;
    std::size_t _adv_units = 1;
};

// Two entries of the skills block side by side (the right one may be absent).
class SkillPairRow : public Row {
public:
    SkillPairRow(SheetTexts& texts, double w, const SheetSkill& left, const SheetSkill* right)
        : _col_w((w - 2 * MM) / 2)
    {
        const auto make = [&](const SheetSkill& skill) {
            return cell(texts, skill.line, skill.combat ? Face::Bold : Face::Regular, 7, _col_w - 4);
        };
        _left = make(left);
        _units = std::max(_units, _left.lines);
        if (right) {
            _right = make(*right);
            _has_right = true;
            _units = std::max(_units, _right.lines);
        }
    }

    std::size_t units() const override { return _units; }

    double height(std::size_t from, std::size_t to) const override
    {
        // A first line of SKILL_ROW_H plus LINE_H for each further unit, whichever column wraps;
        // the slice must hold at least one unit.
        return SKILL_ROW_H + static_cast<double>(to - from - 1) * LINE_H;
    }

    void draw(SheetDocument& doc, double x, double top, std::size_t from, std::size_t to,
        bool alternate) const override
    {
        const double h = height(from, to);
        // Each column draws its own box and rule, so the right half stays blank when there is no
        // right entry (the last row of an odd skill count).
        for (int side = 0; side < (_has_right ? 2 : 1); ++side) {
            const double col_x = side ? x + _col_w + 2 * MM : x;
            doc.box(col_x, top - h, _col_w, h, background(alternate));
            doc.line(col_x, top - h, col_x + _col_w, top - h, RULE, 0.2);
            doc.text((side ? _right : _left).text, col_x + 2, top - 3.2 * MM, Align::Left, BLACK, LINE_H,
                from, to);
        }
    }

private:
    double _col_w;
    Cell _left, _right;
    bool _has_right = false;
    std::size_t _units = 1;
};

Heading heading(SheetTexts& texts, double offset, double width, const std::string& text)
{
    // Headings are bold 6.5 point, fitted to their column less 2 points, and wrap into at most
    // HEADING_LINES lines.
    return {offset, texts.fitted(text, Face::Bold, 6.5, width - 2, HEADING_LINES)};
}

}  // namespace

std::string adv_text(const std::vector<WeaponModRef>& refs)
{
    // Entries with equal names are summed. A vector keeps them in order of first appearance, so
    // the output follows the input order.
    std::vector<std::pair<std::string, Number>> summed;
    for (const WeaponModRef& ref : refs) {
        auto it =
            std::find_if(summed.begin(), summed.end(), [&](const auto& s) { return s.first == ref.name; });
        if (it == summed.end()) {
            summed.emplace_back(ref.name, ref.level);
        } else if (NumberResult sum = add(it->second, ref.level)) {
            it->second = *sum;
        }
    }
    if (summed.empty())
        return "\u2014";
    std::string out;
    for (const auto& [name, level] : summed) {
        if (!out.empty())
            out += ", ";
        out += display_name(name);
        // Example: refs A 1, B 2, A 1 become A 2 and B 2, each shown by its display name with "
        // x2". A sum of exactly 1 shows the name alone.
        if (!(level == Number::integer(1)))
            out += " x" + level.text();
    }
    return out;
}

std::vector<Heading> attr_headings(SheetTexts& texts, double w, const std::string& third_heading)
{
    return {heading(texts, 0, 0.43 * w, tx("pdf_col_name", "Name")),
        heading(texts, 0.43 * w, 0.09 * w, tx("label_lv_col", "Lv")),
        heading(texts, 0.52 * w, 0.13 * w, third_heading),
        heading(texts, 0.65 * w, 0.35 * w, tx("pdf_col_notes", "Notes"))};
}

TableColumn attr_table(SheetTexts& texts, BarLabel bar, double w, const std::string& third_heading,
    const std::vector<SheetRow>& rows)
{
    Rows made;
    made.reserve(rows.size());
    // Each SheetRow becomes one AttrRow, which lays out its cells when it is constructed.
    for (const SheetRow& row : rows)
        made.push_back(std::make_unique<AttrRow>(texts, row, w));
    return TableColumn(std::move(bar), attr_headings(texts, w, third_heading), w, std::move(made), 2 * MM);
}

TableColumn weapon_table(SheetTexts& texts, BarLabel bar, double w, const std::string& unit,
    const WeaponEntries& weapons, const std::string& formula_key)
{
    // These are the same widths and running start as in WeaponRow, so headings line up with the
    // cells; the description heading starts at 0.49·w, as _desc_x does.
    const double widths[5] = {0.24 * w, 0.05 * w, 0.08 * w, 0.07 * w, 0.05 * w};
    const std::string labels[5] = {tx("pdf_col_name", "Name"), tx("label_lv_col", "Lv"), unit,
        tx("label_dmg_abbr", "Dmg"), tx("pdf_col_gm", "G/M")};
    std::vector<Heading> headings;
    double start = 0;
    for (int c = 0; c < 5; ++c) {
        headings.push_back(heading(texts, start, widths[c], labels[c]));
        start += widths[c];
    }
    headings.push_back(heading(texts, 0.49 * w, w - 0.49 * w - 2, tx("pdf_col_desc", "Desc")));

    // The formula and the two labels are looked up once and shared by every row.
    const CompiledFormula* formula = attr_formula_for(formula_key);
    const std::string adv_label = tx("pdf_adv", "Adv:");
    const std::string def_label = tx("pdf_def", "Def:");
    Rows made;
    made.reserve(weapons.size());
    for (const auto& weapon : weapons)
        made.push_back(std::make_unique<WeaponRow>(texts, *weapon, w, formula, adv_label, def_label));
    return TableColumn(std::move(bar), std::move(headings), w, std::move(made), 2 * MM);
}

TableColumn skills_table(SheetTexts& texts, BarLabel bar, double w, const std::vector<SheetSkill>& skills)
{
    Rows made;
    // Skills are paired in order: 5 skills give the rows (0,1), (2,3) and (4, none).
    for (std::size_t i = 0; i < skills.size(); i += 2)
        made.push_back(std::make_unique<SkillPairRow>(
            texts, w, skills[i], i + 1 < skills.size() ? &skills[i + 1] : nullptr));
    return TableColumn(std::move(bar), {}, w, std::move(made), 2 * MM);
}

}  // namespace zarn::sheet
