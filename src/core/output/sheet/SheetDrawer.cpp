/*
 * Draws the sheet's blocks straight onto a PdfCanvas, with y falling down the page. Each block
 * takes its top edge, paints boxes, rules and text below it, and returns the y where the next
 * element may start. Wrapped text is measured with the canvas's width, single cells are shortened
 * with cut, and weapon costs use the compiled formula chosen by the stored key.
 */
#include "output/sheet/SheetDrawer.h"

#include "model/IntOr.h"
#include "output/sheet/SheetLayout.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "util/QtText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zarn {

using namespace sheet;

namespace {

// Looks up a translated label by key, with the given text as fallback, and returns it as a
// QString.
QString tq(const char* key, const char* fallback)
{
    return qs(t(key, fallback));
}

}  // namespace

SheetDrawer::SheetDrawer(PdfCanvas& canvas, std::string attr_formula_key)
    : _canvas(canvas), _attr_formula_key(std::move(attr_formula_key))
{
}

double SheetDrawer::section_bar(double x, double y, double w, const QString& label)
{
    // The bar fills the 5 mm above y; the upper-cased label sits 1.5 mm over its bottom edge.
    _canvas.box(x, y - 5 * MM, w, 5 * MM, SECTION_BAR);
    _canvas.text(Face::Bold, 7.5, WHITE, x + 2, y - 5 * MM + 1.5 * MM, label.toUpper());
    return y - SECTION;
}

QStringList SheetDrawer::wrap(const QString& text, Face face, double size, double limit)
{
    QStringList lines;
    QString plain = text;
    // Carriage returns are dropped so CRLF text splits only on LF; each LF starts a paragraph.
    plain.remove(QLatin1Char('\r'));
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        static const QRegularExpression blanks(
            QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
        // Any run of Unicode whitespace counts as one gap, so doubled spaces and tabs collapse to
        // a single space.
        const QStringList words = paragraph.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            // A blank paragraph still yields an empty line, so blank lines between paragraphs
            // survive.
            lines.append(QString());
            continue;
        }
        QString line;
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // Greedy fill: a word joins the current line unless that makes the line wider than the
            // limit. A word wider than the limit on its own still gets a line of its own,
            // unbroken.
            if (_canvas.width(face, size, candidate) > limit && !line.isEmpty()) {
                lines.append(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        lines.append(line);
    }
    return lines;
}

void SheetDrawer::boxed_text(double x, double y_top, double w, double h, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList lines = wrap(text, Face::Regular, 7.5, w - 4);
    // The epsilon keeps a height that is an exact multiple of LINE_H from losing a line to
    // floating error. Lines past that count are not drawn.
    const auto max_lines = static_cast<qsizetype>(std::floor(h / LINE_H + 1e-9));
    for (qsizetype i = 0; i < std::min(max_lines, lines.size()); ++i)
        _canvas.text(
            Face::Regular, 7.5, BLACK, x + 2, y_top - 4 * MM - static_cast<double>(i) * LINE_H, lines[i]);
}

double SheetDrawer::text_height(const QString& text, double w)
{
    // Wraps at the same width, w - 4, that boxed_text uses, so a box of this height shows every
    // line. At least three lines plus 4 mm are reserved, even for empty text.
    const qsizetype n = text.isEmpty() ? 0 : wrap(text, Face::Regular, 7.5, w - 4).size();
    return static_cast<double>(std::max<qsizetype>(3, n)) * LINE_H + 4 * MM;
}

void SheetDrawer::heading_row(
    double x, double y, double w, const std::vector<std::pair<double, QString>>& cells)
{
    _canvas.box(x, y - ROW_H, w, ROW_H, GREY2);
    _canvas.line(x, y - ROW_H, x + w, y - ROW_H, RULE, 0.3);
    for (const auto& [start, label] : cells)
        _canvas.text(Face::Bold, 6.5, DIM, start + 1, y - 3.5 * MM, label);
}

double SheetDrawer::attr_table(double x, double y, double w, const QString& third_heading,
    const std::vector<SheetRow>& rows, std::size_t first, std::size_t count)
{
    // The fractions add up to the full width: name, level and figure take 0.65 of it, where the
    // notes column begins.
    const double name_w = 0.43 * w, level_w = 0.09 * w, figure_w = 0.13 * w, notes_w = 0.35 * w;
    const double level_x = x + name_w, figure_x = level_x + level_w, notes_x = x + 0.65 * w;
    heading_row(x, y, w,
        {{x, tq("pdf_col_name", "Name")}, {level_x, tq("label_lv_col", "Lv")}, {figure_x, third_heading},
            {notes_x, tq("pdf_col_notes", "Notes")}});
    double top = y - ROW_H;
    // Draws only rows first to first + count, clamped at the end of the list, so one table can be
    // split across calls.
    const std::size_t end = std::min(rows.size(), first + count);
    for (std::size_t i = first; i < end; ++i) {
        const SheetRow& row = rows[i];
        const QStringList desc =
            row.desc.isEmpty() ? QStringList() : wrap(row.desc, Face::Regular, 7.5, notes_w - 3);
        // A row grows to fit its wrapped notes, at 2 mm plus LINE_H per line, but is never lower
        // than ROW_H.
        const double h =
            desc.isEmpty() ? ROW_H : std::max(ROW_H, static_cast<double>(desc.size()) * LINE_H + 2 * MM);
        // Stripes count from `first`, so every part of a split table starts with a white row.
        _canvas.box(x, top - h, w, h, (i - first) % 2 ? ALT_ROW : WHITE);
        const double base = top - 3.8 * MM;
        _canvas.text(
            Face::Regular, 7.5, BLACK, x + 1, base, _canvas.cut(Face::Regular, 7.5, row.name, name_w - 3));
        _canvas.text(Face::Regular, 7.5, BLACK, level_x + 1, base,
            _canvas.cut(Face::Regular, 7.5, row.level, level_w - 3));
        _canvas.text(Face::Regular, 7.5, BLACK, figure_x + 1, base,
            _canvas.cut(Face::Regular, 7.5, row.figure, figure_w - 3));
        for (qsizetype j = 0; j < desc.size(); ++j)
            _canvas.text(
                Face::Regular, 7.5, BLACK, notes_x + 1, base - static_cast<double>(j) * LINE_H, desc[j]);
        _canvas.line(x, top - h, x + w, top - h, RULE, 0.2);
        top -= h;
    }
    return top - 2 * MM;
}

QString SheetDrawer::adv_text(const std::vector<WeaponModRef>& refs) const
{
    std::vector<std::pair<std::string, Number>> summed;
    for (const WeaponModRef& ref : refs) {
        // References with the same name merge into one entry at its first position, their levels
        // summed with add; when add fails, the sum stays as it was.
        auto it =
            std::find_if(summed.begin(), summed.end(), [&](const auto& s) { return s.first == ref.name; });
        if (it == summed.end()) {
            summed.emplace_back(ref.name, ref.level);
        } else if (NumberResult sum = add(it->second, ref.level)) {
            it->second = *sum;
        }
    }
    if (summed.empty())
        return QStringLiteral("\u2014");
    QStringList parts;
    for (const auto& [name, level] : summed) {
        QString part = qs(display_name(name));
        // A level of exactly 1 shows the name alone. Two refs of one name at levels 1 and 2 read
        // "Name x3".
        if (!(level == Number::integer(1)))
            part += QStringLiteral(" x") + qs(level.text());
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

double SheetDrawer::weapon_table(double x, double y, double w, const QString& unit, const WeaponList& weapons)
{
    // Five cell columns take 0.49 of the width; the description column starts right after them.
    const double widths[] = {0.24 * w, 0.05 * w, 0.08 * w, 0.07 * w, 0.05 * w};
    double starts[5];
    starts[0] = x;
    for (int i = 1; i < 5; ++i)
        starts[i] = starts[i - 1] + widths[i - 1];
    const double desc_x = x + 0.49 * w;
    const double desc_w = w - 0.49 * w - 2;
    heading_row(x, y, w,
        {{starts[0], tq("pdf_col_name", "Name")}, {starts[1], tq("label_lv_col", "Lv")}, {starts[2], unit},
            {starts[3], tq("label_dmg_abbr", "Dmg")}, {starts[4], tq("pdf_col_gm", "G/M")},
            {desc_x, tq("pdf_col_desc", "Desc")}});
    const QString adv_label = tq("pdf_adv", "Adv:");
    const QString def_label = tq("pdf_def", "Def:");
    const CompiledFormula* formula = attr_formula_for(_attr_formula_key);
    double top = y - ROW_H;
    std::size_t i = 0;
    for (const auto& weapon : weapons) {
        const NumberResult cost = weapon_cost(*weapon, formula);
        const NumberResult damage = weapon_damage(*weapon);
        const QString desc_text = qs(weapon->desc.get());
        const QStringList desc =
            desc_text.isEmpty() ? QStringList() : wrap(desc_text, Face::Regular, 7, desc_w - 2);
        const double main_h =
            desc.isEmpty() ? ROW_H : std::max(ROW_H, static_cast<double>(desc.size()) * LINE_H + 2 * MM);
        // Each weapon row adds 4 mm below its main part for the advantages and defects line.
        const double h = main_h + 4 * MM;
        _canvas.box(x, top - h, w, h, i % 2 ? ALT_ROW : WHITE);
        const QString cells[] = {qs(weapon->name.get()), qs(whole_number_text(weapon->level)),
            qs(figure_text(cost)), qs(figure_text(damage)),
            weapon->gear.get() ? QStringLiteral("\u2713") : QStringLiteral(" ")};
        const double base = top - 3.8 * MM;
        for (int c = 0; c < 5; ++c)
            _canvas.text(Face::Bold, 7.5, BLACK, starts[c] + 1, base,
                _canvas.cut(Face::Bold, 7.5, cells[c], widths[c] - 2));
        for (qsizetype j = 0; j < desc.size(); ++j)
            _canvas.text(Face::Regular, 7, DIM, desc_x + 1, base - static_cast<double>(j) * LINE_H, desc[j]);
        const QString adv_line = QStringLiteral("  ") + adv_label + QLatin1Char(' ')
            + adv_text(weapon->advantages) + QStringLiteral("   ") + def_label + QLatin1Char(' ')
            + adv_text(weapon->defects);
        const double adv_top = top - main_h;
        _canvas.text(Face::Oblique, 6.5, DIM, x + 4, adv_top - 2.8 * MM,
            _canvas.cut(Face::Oblique, 6.5, adv_line, w - 4));
        _canvas.line(x, top - h, x + w, top - h, RULE, 0.2);
        top -= h;
        ++i;
    }
    return top - 2 * MM;
}

double SheetDrawer::skills_block(double x, double y, double w, const std::vector<SheetSkill>& skills)
{
    const double col_w = (w - 2 * MM) / 2;
    for (std::size_t i = 0; i < skills.size(); ++i) {
        // Skills fill two columns left to right, so skill i sits in row i / 2. Stripes go by row,
        // so both cells of a row match.
        const double col_x = i % 2 ? x + col_w + 2 * MM : x;
        const std::size_t row = i / 2;
        const double top = y - static_cast<double>(row) * SKILL_ROW_H;
        _canvas.box(col_x, top - SKILL_ROW_H, col_w, SKILL_ROW_H, row % 2 ? ALT_ROW : WHITE);
        _canvas.line(col_x, top - SKILL_ROW_H, col_x + col_w, top - SKILL_ROW_H, RULE, 0.2);
        const Face face = skills[i].combat ? Face::Bold : Face::Regular;
        _canvas.text(
            face, 7, BLACK, col_x + 2, top - 3.2 * MM, _canvas.cut(face, 7, skills[i].line, col_w - 4));
    }
    // An odd count still takes a whole row: 5 skills use 3 rows.
    const double rows = std::ceil(static_cast<double>(skills.size()) / 2);
    return y - rows * SKILL_ROW_H - 2 * MM;
}

}  // namespace zarn
