/*
 * Shows a read-only summary of the character: a header with a copy button above a scrolled
 * SummaryRows widget that the page fills row by row. refresh clears that widget and resets the
 * colour cache and the per-face fonts. It then adds core values, character points, attributes,
 * defects, weapons, skill points, skills above level 0 and each mecha, and finishes the widget.
 * The add_* helpers build cells through text(), which sizes a cell from a character count and its
 * face's digit width. Copying puts a plain-text summary built from the state on the clipboard, not
 * the widget's rows.
 */
#include "pages/Page6Summary.h"

#include "pages/SummaryRows.h"

#include "ui/Dialogs.h"
#include "ui/Fonts.h"
#include "ui/Look.h"
#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "output/TextSummary.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "ui/WidgetKit.h"
#include "util/QtText.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace zarn {

namespace {

using look::tq;

// Rows stand this far in from both sides; a weapon's advantage and defect row further.
constexpr int ROW_INDENT = 20;
// This indent applies to the advantage and defect row under each weapon.
constexpr int SUB_ROW_INDENT = 40;
// The space inside a cell on either side of its text.
constexpr QMargins CELL_SIDES(6, 0, 6, 0);

// Every trailing colon is removed: "SP:" becomes "SP" and "a::" becomes "a"; text with no colon is
// returned unchanged.
QString without_trailing_colons(QString text)
{
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// A text as wide as its words while the row has room, wrapping when it has not.
SummaryRows::Text shrinking(SummaryRows::Text text)
{
    text.shrink = true;
    return text;
}

NumberResult plus(NumberResult a, std::int64_t b)
{
    // A failed or empty result passes through unchanged. Otherwise b is added exactly, as a
    // Number.
    return a ? add(*a, Number::integer(b)) : a;
}

// The advantage or defect list as the page shows it: names in order, " ×level"
// after a level other than 1, "—" for none.
QString mod_list_text(const std::vector<WeaponModRef>& refs)
{
    // For example, a level of 1 gives "Name" and a level of 2 gives "Name ×2", with entries joined
    // by ", ".
    if (refs.empty())
        return QStringLiteral("\u2014");
    QStringList parts;
    for (const WeaponModRef& ref : refs) {
        QString part = qs(display_name(ref.name));
        if (!(ref.level == Number::integer(1)))
            part += QStringLiteral(" \u00d7") + qs(ref.level.text());
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace

Page6Summary::Page6Summary(QWidget* container, CharacterState& state_) : CharacterPage(container, state_)
{
    setObjectName(QStringLiteral("page_summary"));
    // The base page is flagged this way; on_show then rebuilds the rows itself from the current
    // derived values.
    refresh_only_when_shown = true;
    look::paint_background(this, look::Role::BG);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QFrame(this);
    look::paint_background(header, look::Role::PANEL);
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(0, 6, 0, 6);
    auto* title = new QLabel(tq("label_char_summary", "Character Summary"), header);
    look::style_label(title, look::Role::ACCENT, look::Role::PANEL, look::georgia(14, true));
    title->setContentsMargins(12, 0, 12, 0);
    // The alignment is absolute and names the side explicitly, so the title sits at the reading
    // start in both left-to-right and right-to-left layouts.
    title->setAlignment(
        (title->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    header_row->addWidget(title);
    auto* copy = mk_btn(header, tq("btn_copy", "\U0001F4CB Copy"), [this] { copy_summary(); },
        {.bg = look::colour(look::Role::CARD), .small = true});
    copy->setObjectName(QStringLiteral("summary_copy"));
    header_row->addSpacing(8);
    header_row->addWidget(copy);
    header_row->addStretch(1);
    auto* header_box = new QVBoxLayout;
    header_box->setContentsMargins(8, 8, 8, 0);
    header_box->addWidget(header);
    column->addLayout(header_box);

    auto [outer, inner] = scrollable(this, look::colour(look::Role::BG));
    column->addWidget(outer, 1);
    _content = inner;
    _content->setObjectName(QStringLiteral("summary_content"));
    auto* holder = new QVBoxLayout(_content);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    // This calls colour() before any refresh, so the panel colour is cached early; refresh clears
    // the cache and reapplies the colour.
    _body = new SummaryRows(_content, colour(look::Role::PANEL));
    _body->setObjectName(QStringLiteral("summary_body"));
    _body->set_bottom_space(12);
    holder->addWidget(_body);
}

QColor Page6Summary::colour(look::Role role)
{
    // This is a linear role-to-colour cache. The first request for a role stores look::colour, and
    // refresh empties the cache so each refresh reads the look afresh.
    for (const auto& [known, value] : _colours)
        if (known == role)
            return value;
    _colours.emplace_back(role, QColor(look::colour(role)));
    return _colours.back().second;
}

SummaryRows::Text Page6Summary::text(
    const QString& words, const Face face, look::Role colour_role, const QMargins& margins, int chars)
{
    const PageFont& font = _fonts[static_cast<int>(face)];
    // The width is digit width times chars plus both margins. For example, a 7-pixel digit, 28
    // chars and CELL_SIDES give 7×28+6+6 = 208. A negative chars passes -1 as the width.
    return {words, font.font, colour(colour_role), margins,
        chars < 0 ? -1 : font.digit_width * chars + margins.left() + margins.right()};
}

void Page6Summary::add_heading(
    const QString& words, int points, look::Role colour_role, int side, int above, int below)
{
    _body->add_line(
        {words, look::georgia(points, true), colour(colour_role), QMargins(side, above, side, below)});
}

void Page6Summary::add_section(const QString& title)
{
    // A section is a 12-point accent heading indented 16 on both sides, followed by a 1-pixel
    // border rule.
    add_heading(title, 12, look::Role::ACCENT, 16, 12, 2);
    _body->add_rule(1, colour(look::Role::BORDER), 16, 0, 4);
}

void Page6Summary::add_value_row(const QString& label, const QString& value, look::Role colour_role)
{
    // The label cell is 28 digits wide, while the value cell has no set width and shrinks to its
    // words.
    _body->add_row(ROW_INDENT,
        {text(label, Face::Name, look::Role::TEXT_DIM, CELL_SIDES, 28),
            shrinking(text(value, Face::Value, colour_role))});
}

void Page6Summary::add_cost_row(const QString& label, const QString& info, const QString& cost,
    const QString& desc, look::Role colour_role)
{
    // A cost row uses a 28-digit label and a 12-digit centred info cell.
    add_four_cell_row({label, 28}, {info, 12}, cost, colour_role, desc);
}

void Page6Summary::add_skill_row(
    const QString& name, const QString& middle, int middle_chars, const QString& cost, const QString& desc)
{
    // A skill row uses a 30-digit name cell and always colours its cost with ACCENT2.
    add_four_cell_row({name, 30}, {middle, middle_chars}, cost, look::Role::ACCENT2, desc);
}

void Page6Summary::add_four_cell_row(
    const Cell& name, const Cell& middle, const QString& cost, look::Role colour_role, const QString& desc)
{
    SummaryRows::Text centre = text(middle.text, Face::Figure, look::Role::TEXT, {}, middle.chars);
    centre.centred = true;
    const SummaryRows::Text name_cell =
        text(name.text, Face::Name, look::Role::TEXT_DIM, CELL_SIDES, name.chars);
    const SummaryRows::Text cost_cell = text(cost, Face::Figure, colour_role, CELL_SIDES, 10);
    // The description cell is added only when there is text, so rows without one have three cells.
    if (desc.isEmpty())
        _body->add_row(ROW_INDENT, {name_cell, centre, cost_cell});
    else
        _body->add_row(ROW_INDENT, {name_cell, centre, cost_cell, description(desc)});
}

SummaryRows::Text Page6Summary::description(const QString& words)
{
    // The description has a right margin only and fills the rest of the row.
    SummaryRows::Text cell = text(words, Face::Name, look::Role::TEXT_DIM, QMargins(0, 0, 6, 0));
    cell.fill = true;
    return cell;
}

void Page6Summary::add_levelled_rows(const EntryList<LevelledEntry>& list, bool refund, const QString& unit)
{
    // Refund rows, the defects, are always priced with the "Default" formula whatever the
    // character's formula is. They are also shown with a leading "-" and ACCENT3.
    const CompiledFormula* formula =
        attr_formula_for(refund ? std::string("Default") : state.attr_formula.get());
    for (const auto& entry : list) {
        const NumberResult cost = entry_cost(*entry, formula);
        add_cost_row(qs(item_display_name(*entry)),
            tq("label_lv_col", "Lv") + QLatin1Char(' ') + qs(whole_number_text(entry->level)),
            (refund ? QStringLiteral("-") : QString()) + qs(figure_text(cost)) + QLatin1Char(' ') + unit,
            qs(entry->desc.get()), refund ? look::Role::ACCENT3 : look::Role::ACCENT2);
    }
}

void Page6Summary::add_weapon_rows(const EntryList<WeaponEntry>& list, const QString& unit)
{
    const CompiledFormula* formula = attr_formula_for(state.attr_formula.get());
    // n counts weapons from 1 and gives unnamed ones "Weapon n", such as "Weapon 2" for the
    // second.
    int n = 0;
    for (const auto& weapon : list) {
        ++n;
        const NumberResult cost = weapon_cost(*weapon, formula);
        const NumberResult damage = weapon_damage(*weapon);
        const QString name =
            weapon->name.get().empty() ? QStringLiteral("Weapon %1").arg(n) : qs(weapon->name.get());
        const SummaryRows::Text name_cell = text(name, Face::Name, look::Role::TEXT_DIM, CELL_SIDES, 28);
        const SummaryRows::Text figures = shrinking(text(tq("label_lv_col", "Lv") + QLatin1Char(' ')
                + qs(whole_number_text(weapon->level)) + QStringLiteral("  ") + tq("label_dmg_abbr", "Dmg")
                + QLatin1Char(' ') + qs(figure_text(damage)),
            Face::Figure, look::Role::TEXT, QMargins(4, 0, 4, 0)));
        const SummaryRows::Text cost_cell = text(qs(figure_text(cost)) + QLatin1Char(' ') + unit,
            Face::Figure, look::Role::ACCENT2, CELL_SIDES, 10);
        if (weapon->desc.get().empty())
            _body->add_row(ROW_INDENT, {name_cell, figures, cost_cell});
        else
            _body->add_row(ROW_INDENT, {name_cell, figures, cost_cell, description(qs(weapon->desc.get()))});
        const SummaryRows::Text adv = shrinking(
            text(tq("label_adv_short", "Adv:") + QLatin1Char(' ') + mod_list_text(weapon->advantages),
                Face::Small, look::Role::GREEN, CELL_SIDES));
        const SummaryRows::Text def =
            shrinking(text(tq("label_def_short", "Def:") + QLatin1Char(' ') + mod_list_text(weapon->defects),
                Face::Small, look::Role::ACCENT, CELL_SIDES));
        // Each weapon is followed by a deeper-indented row with its advantages and defects side by
        // side.
        _body->add_row(SUB_ROW_INDENT, {adv, def});
    }
}

void Page6Summary::add_skills(const Derived& d)
{
    const RuleTables& tables = rules();
    const std::string& setting = state.skill_setting.get();
    const QString unit = without_trailing_colons(tq("label_sp_display", "SP:"));
    const QString lv = tq("label_lv_col", "Lv");
    // There are two passes, plain skills (0) and then combat skills (1). A section heading is
    // added only before the first skill above level 0, so a table with none adds nothing.
    for (int combat = 0; combat < 2; ++combat) {
        const auto& table = combat ? tables.COMBAT_SKILLS : tables.SKILLS;
        const auto& levels = combat ? state.combat_levels : state.skill_levels;
        const auto& mods = combat ? state.combat_mods : state.skill_mods;
        const auto& descs = combat ? state.combat_descs : state.skill_descs;
        bool any = false;
        for (const auto& [key, costs] : table) {
            const auto* level_cell = levels.find(key);
            // A skill without a level cell counts as level 0 and is skipped.
            const std::int64_t level = level_cell ? int_or(level_cell->get()) : 0;
            if (level <= 0)
                continue;
            if (!any) {
                // The conditional binds before the concatenation, so only the plain Skills heading
                // carries the "[Setting: …]" tag.
                add_section(combat ? tq("section_combat_skills", "Combat Skills")
                                   : tq("section_skills", "Skills") + QStringLiteral("  [")
                            + tq("label_setting_short", "Setting:") + QLatin1Char(' ')
                            + qs(display_name(setting)) + QLatin1Char(']'));
                any = true;
            }
            const std::int64_t* per_level = costs.per_setting.find(setting);
            const auto* mod_cell = mods.find(key);
            // Exact arithmetic, as the totals form it: a large level times its cost
            // does not wrap.
            const NumberResult cost =
                plus(mul(Number::integer(level), Number::integer(per_level ? *per_level : 0)),
                    mod_cell ? int_or(mod_cell->get()) : 0);
            QString middle = lv + QLatin1Char(' ') + QString::number(level);
            if (combat) {
                const bool attack = costs.is_attack;
                // The shown total is ACV or DCV plus the level. For example, ACV 5 and level 2
                // show "(7 with ACV)".
                const NumberResult total = plus(attack ? d.ACV : d.DCV, level);
                middle += QStringLiteral("  (") + qs(figure_text(total)) + QLatin1Char(' ')
                    + tq("label_with", "with") + QLatin1Char(' ')
                    + (attack ? QStringLiteral("ACV") : QStringLiteral("DCV")) + QLatin1Char(')');
            }
            const auto* desc = descs.find(key);
            // A combat skill's middle cell is 24 digits wide to fit the combat total, and a plain
            // skill's is 6 digits.
            add_skill_row(qs(display_name(key)), middle, combat ? 24 : 6,
                qs(figure_text(cost)) + QLatin1Char(' ') + unit, desc ? qs((*desc)->get()) : QString());
        }
    }
}

void Page6Summary::add_mecha()
{
    const QString mp = tq("label_mp", "MP");
    int n = 0;
    for (const auto& mecha : state.mechas) {
        ++n;
        // Unnamed mechas are numbered from 1, as in "Mecha 1".
        const QString name =
            mecha->name.get().empty() ? QStringLiteral("Mecha %1").arg(n) : qs(mecha->name.get());
        add_heading(QStringLiteral("\u2699  ") + name, 13, look::Role::ACCENT, 16, 14, 0);
        _body->add_rule(2, colour(look::Role::ACCENT), 16, 1, 4);
        add_value_row(QStringLiteral("HP"), qs(figure_text(mecha_hp(*mecha))));
        add_value_row(tq("label_mp_total_row", "MP total"), qs(whole_number_text(mecha->mp_total)));
        add_value_row(
            tq("label_mp_spent", "MP spent"), qs(figure_text(mecha->mp_spent(state.attr_formula.get()))));
        // Each mecha is priced in MP, and its sections appear only when non-empty, under smaller
        // headings than the character's sections.
        if (!mecha->attributes->empty()) {
            add_heading(tq("section_attributes", "Attributes"), 11, look::Role::ACCENT2, 20, 8, 2);
            add_levelled_rows(*mecha->attributes, false, mp);
        }
        if (!mecha->defects->empty()) {
            add_heading(tq("section_defects", "Defects"), 11, look::Role::ACCENT3, 20, 8, 2);
            add_levelled_rows(*mecha->defects, true, mp);
        }
        if (!mecha->weapons->empty()) {
            add_heading(tq("section_weapons", "Weapons"), 11, look::Role::ACCENT, 20, 8, 2);
            add_weapon_rows(*mecha->weapons, mp);
        }
    }
}

void Page6Summary::on_show()
{
    refresh(state.derived());
}

void Page6Summary::refresh(const Derived& d)
{
    // The rows are described again from the state and painted by one widget; texts
    // measured before are not measured again.
    _colours.clear();
    // _fonts is indexed by the Face value, so this array's order must match those values.
    const QFont faces[] = {look::georgia(9), look::courier(10), look::courier(9), look::georgia(8)};
    for (int i = 0; i < 4; ++i)
        _fonts[i] = {faces[i], char_width_px(faces[i], 1)};
    _body->clear();
    _body->set_panel_colour(colour(look::Role::PANEL));

    const QString cp = tq("label_cp", "CP");
    // The character's name line appears only when the name is set.
    if (!state.char_name.get().empty())
        _body->add_line({qs(state.char_name.get()), look::georgia(16, true), colour(look::Role::TEXT),
            QMargins(16, 12, 16, 0)});

    add_section(tq("section_core_values", "Core Values"));
    add_value_row(tq("label_stat_formula_row", "Stat Formula"), qs(display_name(state.stat_formula.get())));
    const std::pair<const char*, const char*> stat_labels[] = {
        {"label_body", "Body"}, {"label_mind", "Mind"}, {"label_soul", "Soul"}};
    const ObservableText* stats[] = {&state.body, &state.mind, &state.soul};
    for (int i = 0; i < 3; ++i) {
        // The exact reading every figure uses: a value beyond 64 bits is shown and
        // priced as it stands, not as 0.
        const NumberResult value = number_or(*stats[i]);
        add_cost_row(tq(stat_labels[i].first, stat_labels[i].second), qs(figure_text(value)),
            qs(figure_text(stat_cost(state.stat_formula.get(), value))) + QLatin1Char(' ') + cp, QString());
    }
    add_value_row(tq("label_health_points", "Health"), qs(figure_text(d.HP)), look::Role::GREEN);
    add_value_row(tq("label_energy_points", "Energy Points"), qs(figure_text(d.EP)), look::Role::GREEN);
    add_value_row(tq("label_acv_long", "Attack Combat Value"), qs(figure_text(d.ACV)), look::Role::GREEN);
    add_value_row(tq("label_dcv_long", "Defence Combat Value"), qs(figure_text(d.DCV)), look::Role::GREEN);
    add_value_row(tq("label_shock_value", "Shock Value"), qs(figure_text(d.SV)), look::Role::GREEN);

    add_section(tq("section_char_points", "Character Points"));
    add_value_row(tq("label_cp_total_row", "CP total"), qs(whole_number_text(state.cp_total)));
    add_value_row(tq("label_cp_spent", "CP spent"), qs(figure_text(state.cp_spent())));

    if (!state.attributes->empty()) {
        add_section(tq("section_attributes", "Attributes"));
        add_levelled_rows(*state.attributes, false, cp);
    }
    if (!state.defects->empty()) {
        add_section(tq("section_defects", "Defects"));
        add_levelled_rows(*state.defects, true, cp);
    }
    if (!state.weapons->empty()) {
        add_section(tq("section_weapons", "Weapons"));
        add_weapon_rows(*state.weapons, cp);
    }

    add_section(tq("section_skill_points", "Skill Points"));
    add_value_row(tq("label_base_sp", "Base SP"), qs(whole_number_text(state.sp_total)));
    // The bonus row appears only for a bonus that is present and not 0. A positive value gets a
    // "+": 3 shows as "+3", while -2 stays "-2".
    if (d.SP_bonus && !(*d.SP_bonus == Number::integer(0))) {
        QString bonus = qs(figure_text(d.SP_bonus));
        if (!bonus.startsWith(QLatin1Char('-')))
            bonus.prepend(QLatin1Char('+'));
        add_value_row(tq("label_sp_bonus", "SP bonus"), bonus, look::Role::GREEN);
    }
    add_value_row(tq("label_total_sp", "Total SP available"), qs(figure_text(state.sp_total_effective(&d))));
    add_value_row(tq("label_sp_spent", "SP spent"), qs(figure_text(state.sp_spent())));

    add_skills(d);
    add_mecha();
    _body->finish();
}

QString Page6Summary::build_text_summary() const
{
    // The text comes from the state alone, not from the rows built on the page.
    return qs(zarn::_build_text_summary(state));
}

void Page6Summary::copy_summary()
{
    const QString text = build_text_summary();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared before the new text is set, and an info dialog then confirms the
    // copy.
    clipboard->clear();
    clipboard->setText(text);
    dialogs().info(
        this, tq("msg_copied_title", "Copied"), tq("msg_copied_body", "Summary copied to clipboard."));
}

}  // namespace zarn
