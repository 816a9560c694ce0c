/*
 * Builds the Skills page: a top bar with the base SP entry, a skill-setting selector and an SP
 * spent/available label, over two scrolling tables of skills and combat skills. _build fills the
 * setting name map, builds both tables and subscribes _show_setting to skill_setting. _build_col
 * lays out one row per skill that has cells and records its cost and total labels in the maps
 * passed in. refresh() and _build_col both hand those maps to _refresh_table, which writes SP per
 * level and totals for the current setting; refresh() then recolours the SP label.
 */
#include "pages/Page4.h"

#include "editors/EditorWidgets.h"
#include "pages/SkillOrder.h"
#include "model/IntOr.h"
#include "rules/CostRules.h"
#include "ui/InputLook.h"
#include "ui/IntSpinBox.h"
#include "ui/WidgetKit.h"
#include "ui/Look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zarn::pages {

using namespace zarn::editors;

namespace {

using look::tq;

using look::courier;
using look::georgia;

void set_text(QLabel* label, const QString& text)
{
    // Setting only changed text spares each refresh a redundant setText on every row.
    if (label->text() != text)
        label->setText(text);
}

// Column widths in characters: Skill, Lv, SP/Lv, Mod, Total, Description.
constexpr int COLUMN_CHARS[6] = {20, 3, 6, 4, 6, 14};

// The level and modifier boxes of a skill row are plain spin boxes: any text may
// stand in the cell (it counts as 0), and the outline never turns red for it; it is
// BORDER, or ACCENT while the box has the keyboard focus.
class PlainSpinBox : public IntSpinBox {
public:
    using IntSpinBox::IntSpinBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The base box paints first and the outline is drawn over it, so the outline colour
        // depends only on focus.
        IntSpinBox::paintEvent(event);
        QPainter painter(this);
        paint_outline(painter, rect(), hasFocus() ? _look.focus : _look.border);
    }

private:
    // The colours are read once when the box is made; a later change of scheme does not reach an
    // existing box.
    const InputColours _look = InputColours::current();
};

PlainSpinBox* skill_spinbox(QWidget* parent, ObservableInt& cell, int width, int lowest, int highest)
{
    // lowest and highest bound the box; rows use 0 to 100 for levels and -99 to 99 for modifiers.
    return new PlainSpinBox(parent, TextCellRef(cell), width, courier(9), lowest, highest);
}

}  // namespace

Page4::Page4(QWidget* container, CharacterState& state) : CharacterPage(container, state)
{
    setObjectName(QStringLiteral("page_skills"));
    // _column is kept so _build can put the body into it.
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    _build();
}

void Page4::_choose_setting(const QString& name)
{
    // A name the rules do not list changes nothing; the setting in force is not
    // written again (that would mark the character unsaved for nothing).
    const auto found = _setting_by_name.find(name.toStdString());
    if (found != _setting_by_name.end() && found->second != state.skill_setting.get())
        state.skill_setting.set(found->second);
}

void Page4::_build()
{
    // Any earlier watcher on skill_setting is dropped before a new one is subscribed at the end.
    _setting_watch.reset();

    const RuleTables& tables = rules();
    _setting_by_name.clear();
    // Maps display name back to rules key for the selector; if two keys share a display name, the
    // later one wins.
    for (const std::string& setting : tables.SETTINGS)
        _setting_by_name[display_name(setting)] = setting;

    _body = new QWidget(this);
    paint(_body, colours().BG);
    auto* column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_build_top_bar(_body));

    auto* tables_frame = new QWidget(_body);
    auto* row = new QHBoxLayout(tables_frame);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(0);
    // The two tables differ only in their rules table, cells, label maps, combat tag and name
    // prefix.
    QWidget* skills =
        _build_col(tables_frame, tq("label_skills", "Skills"), tables.SKILLS, state.skill_levels,
            state.skill_descs, state.skill_mods, _skill_cost_lbls, _skill_total_lbls, false, "skill");
    QWidget* combat = _build_col(tables_frame, tq("label_combat_skills", "Combat Skills"),
        tables.COMBAT_SKILLS, state.combat_levels, state.combat_descs, state.combat_mods, _combat_cost_lbls,
        _combat_total_lbls, true, "combat");
    row->addWidget(skills, 1);
    row->addSpacing(8);
    // Stretch 1 each, so the two tables share the width equally.
    row->addWidget(combat, 1);
    column->addWidget(tables_frame, 1);
    _column->addWidget(_body);

    // The selector shows the current setting first, then follows every change of the cell.
    _show_setting();
    _setting_watch = subscribe(state.skill_setting, [this] { _show_setting(); });
}

QWidget* Page4::_build_top_bar(QWidget* parent)
{
    const ColourRoles& c = colours();
    auto* outer = new QWidget(parent);
    auto* margins = new QVBoxLayout(outer);
    margins->setContentsMargins(8, 8, 8, 4);
    auto* bar = new QFrame(outer);
    paint(bar, c.PANEL);
    margins->addWidget(bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);

    QLabel* base = mk_label(bar, tq("label_base_sp_colon", "Base SP:"), c.TEXT, c.PANEL, georgia(10));
    base->setContentsMargins(8, 0, 4, 0);
    row->addWidget(base);
    KitEntry* sp = mk_entry(bar, state.sp_total, 6, courier(10));
    sp->setObjectName(QStringLiteral("base_sp_entry"));
    base->setBuddy(sp);  // each label names its control for assistive technology
    row->addWidget(sp);
    row->addSpacing(16);
    QLabel* setting =
        mk_label(bar, tq("label_setting", "Skill Setting") + QLatin1Char(':'), c.TEXT, c.PANEL, georgia(10));
    setting->setContentsMargins(8, 0, 4, 0);
    row->addWidget(setting);
    _setting_selector = mk_chooser(bar, 18, georgia(9));
    _setting_selector->setObjectName(QStringLiteral("setting_selector"));
    setting->setBuddy(_setting_selector);
    // Items are added in rules order, so item i is SETTINGS[i]; _show_setting relies on this when
    // it trims items past that count.
    for (const std::string& key : rules().SETTINGS)
        _setting_selector->addItem(qs(display_name(key)));
    // activated fires only on a user's choice, not on setCurrentIndex, so showing the setting
    // never writes the cell back; an extra item for an unknown setting maps to no key and changes
    // nothing.
    connect(_setting_selector, &QComboBox::activated, this,
        [this](int index) { _choose_setting(_setting_selector->itemText(index)); });
    row->addWidget(_setting_selector);
    row->addStretch(1);
    // Starts at SP: 0/0 until the first refresh.
    _sp_label = mk_label(
        bar, tq("label_sp_display", "SP:") + QStringLiteral(" 0/0"), c.ACCENT2, c.PANEL, courier(10, true));
    _sp_label->setObjectName(QStringLiteral("sp_label"));
    _sp_label->setContentsMargins(12, 0, 12, 0);
    row->addWidget(_sp_label);
    return outer;
}

void Page4::_show_setting()
{
    const std::string& key = state.skill_setting.get();
    const std::string name = display_name(key);
    if (!_setting_selector)
        return;
    // Blocking signals keeps the selector's own changes here from reaching its connections.
    QSignalBlocker block(_setting_selector);
    // The settings of the rules come first; a setting they do not list gets an item
    // of its own after them, so that it is named in the selector's ordinary text (and
    // to accessibility tools) like any other; it goes once the setting is known again.
    const int listed = static_cast<int>(rules().SETTINGS.size());
    // Example: with three settings listed and the cell on an unknown key X, the selector gains a
    // fourth item for X and selects it; once the cell is back on a listed key, that fourth item is
    // removed and the key's item is selected.
    while (_setting_selector->count() > listed)
        _setting_selector->removeItem(_setting_selector->count() - 1);
    int index = _setting_selector->findText(qs(name));
    if (index < 0) {
        _setting_selector->addItem(qs(name));
        index = _setting_selector->count() - 1;
    }
    _setting_selector->setCurrentIndex(index);
}

QWidget* Page4::_build_col(QWidget* parent, const QString& title, const OrderedMap<SkillCosts>& table,
    SkillCells<ObservableInt>& levels, SkillCells<ObservableText>& descs, SkillCells<ObservableInt>& mods,
    std::unordered_map<std::string, QLabel*>& cost_lbls, std::unordered_map<std::string, QLabel*>& total_lbls,
    bool tags, const char* prefix)
{
    const ColourRoles& c = colours();
    auto* col = new QWidget(parent);
    col->setObjectName(QLatin1String(prefix) + QStringLiteral("_table"));
    auto* column = new QVBoxLayout(col);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* heading = mk_label(col, title, c.ACCENT, c.BG, georgia(11, true));
    heading->setContentsMargins(4, 0, 4, 0);
    column->addWidget(heading);
    // The title stays above the scroll area; the column headings scroll with the rows.
    auto [outer, inner] = scrollable(col, c.PANEL);
    column->addWidget(outer, 1);

    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(2, 2, 2, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);

    // Heading row on CARD.
    const QString headings[6] = {tq("label_skill_col", "Skill"), tq("label_lv_col", "Lv"),
        tq("label_sp_lv_col", "SP/Lv"), tq("label_mod_col", "Mod"), tq("label_total_col", "Total"),
        tq("label_description", "Description")};
    // A CARD strip across all six columns, created before the heading labels, lies under them as
    // the heading row's background.
    auto* head_bg = new QWidget(inner);
    paint(head_bg, c.CARD);
    grid->addWidget(head_bg, 0, 0, 1, 6);
    for (int i = 0; i < 6; ++i) {
        QLabel* label = mk_label(inner, headings[i], c.ACCENT2, c.CARD, georgia(9, true));
        label->setContentsMargins(4, 2, 4, 2);
        // Minimum width is the advance of '0' times the column's characters plus the 8 pixels of
        // side margins: with a 7-pixel '0', Lv gets 7 × 3 + 8 = 29.
        label->setMinimumWidth(
            label->fontMetrics().horizontalAdvance(QLatin1Char('0')) * COLUMN_CHARS[i] + 8);
        grid->addWidget(label, 0, i);
    }

    // Rows are ordered by display name alone; the combat tag is shown after it but
    // takes no part in the order.
    std::vector<std::string> keys;
    // keys, names and shown run in parallel, one entry per kept skill, so the indices in order
    // pick from all three.
    std::vector<QString> names;
    std::vector<QString> shown;
    for (const auto& [key, costs] : table) {
        if (!levels.find(key) || !mods.find(key) || !descs.find(key))
            continue;  // a skill the character has no cells for (rules changed since it was made)
        keys.push_back(key);
        QString name = qs(display_name(key));
        names.push_back(name);
        if (tags)
            name += costs.is_attack ? QStringLiteral(" ⚔") : QStringLiteral(" 🛡");
        shown.push_back(name);
    }
    // order lists indices into these vectors in listing order; row 0 is the heading, so skills
    // start at grid row 1.
    const std::vector<std::size_t> order = skill_listing_order(names);
    int row = 1;
    for (std::size_t position = 0; position < order.size(); ++position, ++row) {
        const std::string& key = keys[order[position]];
        // Stripes follow the sorted position, not the rules order: even positions BG, odd ROW_ALT.
        const QString bg = (position % 2 == 0) ? c.BG : c.ROW_ALT;
        // Made before the row's widgets, so it lies beneath them as the stripe.
        auto* row_bg = new QWidget(inner);
        paint(row_bg, bg);
        grid->addWidget(row_bg, row, 0, 1, 6);
        // Object names join prefix and key, e.g. "skill" and key K give skill_K_level,
        // skill_K_cost and so on.
        const QString id = QLatin1String(prefix) + QLatin1Char('_') + qs(key);

        QLabel* name = mk_label(inner, {}, c.TEXT, bg, georgia(9));
        name->setObjectName(id + QStringLiteral("_name"));
        name->setContentsMargins(6, 2, 6, 2);
        set_width_chars(name, 20);
        // The name is elided to fit the 20-character width set just before.
        set_elided_text(name, shown[order[position]]);
        grid->addWidget(name, row, 0);

        // These finds cannot fail: skills without all three cells were skipped above.
        IntSpinBox* level = skill_spinbox(inner, **levels.find(key), 3, 0, 100);
        level->setObjectName(id + QStringLiteral("_level"));
        auto* level_holder = new QHBoxLayout;
        level_holder->setContentsMargins(2, 1, 2, 1);
        level_holder->addWidget(level);
        grid->addLayout(level_holder, row, 1);

        QLabel* cost = mk_label(inner, {}, c.TEXT_DIM, bg, courier(9));
        cost->setObjectName(id + QStringLiteral("_cost"));
        set_width_chars(cost, 7);
        grid->addWidget(cost, row, 2);

        IntSpinBox* mod = skill_spinbox(inner, **mods.find(key), 4, -99, 99);
        mod->setObjectName(id + QStringLiteral("_mod"));
        auto* mod_holder = new QHBoxLayout;
        mod_holder->setContentsMargins(2, 1, 2, 1);
        mod_holder->addWidget(mod);
        grid->addLayout(mod_holder, row, 3);

        QLabel* total = mk_label(inner, {}, c.ACCENT2, bg, courier(9));
        total->setObjectName(id + QStringLiteral("_total"));
        set_width_chars(total, 7);
        grid->addWidget(total, row, 4);

        KitEntry* desc = mk_entry(inner, **descs.find(key), 14, courier(8));
        desc->setObjectName(id + QStringLiteral("_desc"));
        auto* desc_holder = new QHBoxLayout;
        desc_holder->setContentsMargins(6, 1, 6, 1);
        desc_holder->addWidget(desc, 1);
        grid->addLayout(desc_holder, row, 5);

        // The row's controls are named by the skill and their column's heading.
        const QString skill = names[order[position]];
        level->setAccessibleName(skill + QStringLiteral(": ") + headings[1]);
        mod->setAccessibleName(skill + QStringLiteral(": ") + headings[3]);
        desc->setAccessibleName(skill + QStringLiteral(": ") + headings[5]);

        // These maps are what _refresh_table walks; a skill not given a row has no entry and is
        // never priced.
        cost_lbls[key] = cost;
        total_lbls[key] = total;
    }
    // An empty stretching row below the last skill takes spare height, so the rows stay packed at
    // the top; the Description column takes spare width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(5, 1);
    // Fills the cost and total labels right away for the setting in force.
    _refresh_table(table, levels, mods, cost_lbls, total_lbls, state.skill_setting.get());
    return col;
}

void Page4::_refresh_table(const OrderedMap<SkillCosts>& table, const SkillCells<ObservableInt>& levels,
    const SkillCells<ObservableInt>& mods, const std::unordered_map<std::string, QLabel*>& cost_lbls,
    const std::unordered_map<std::string, QLabel*>& total_lbls, const std::string& setting)
{
    for (const auto& [key, cost_label] : cost_lbls) {
        // SP per level falls back to 0 when the rules have no such skill or no cost for this
        // setting.
        std::int64_t per_level = 0;
        if (const SkillCosts* costs = table.find(key))
            if (const std::int64_t* c = costs->per_setting.find(setting))
                per_level = *c;
        const auto* level = levels.find(key);
        const auto* mod = mods.find(key);
        // Missing cells count as level or modifier 0.
        const std::int64_t lv = level ? int_or(level->get()) : 0;
        const std::int64_t md = mod ? int_or(mod->get()) : 0;
        set_text(cost_label, QString::number(per_level));
        // Total is level × SP per level + modifier, e.g. 3 × 2 + (-1) = 5; if the product fails
        // the addition is skipped and the error is shown.
        NumberResult total = mul(Number::integer(lv), Number::integer(per_level));
        if (total.ok())
            total = add(*total, Number::integer(md));
        auto found = total_lbls.find(key);
        if (found != total_lbls.end())
            set_text(found->second, qs(figure_text(total)));
    }
}

void Page4::refresh(const Derived& derived)
{
    const RuleTables& tables = rules();
    const std::string& setting = state.skill_setting.get();
    // Both tables are re-priced with the setting as it is now, covering a setting change as well
    // as new levels and modifiers.
    _refresh_table(
        tables.SKILLS, state.skill_levels, state.skill_mods, _skill_cost_lbls, _skill_total_lbls, setting);
    _refresh_table(tables.COMBAT_SKILLS, state.combat_levels, state.combat_mods, _combat_cost_lbls,
        _combat_total_lbls, setting);
    if (!_sp_label)
        return;
    const NumberResult spent = state.sp_spent();
    // The available SP takes the tab's derived values.
    const NumberResult available = state.sp_total_effective(&derived);
    set_text(_sp_label,
        tq("label_sp_display", "SP:") + QLatin1Char(' ') + qs(figure_text(spent)) + QLatin1Char('/')
            + qs(figure_text(available)));
    // Green only when both figures are valid and spent does not exceed available: 40 of 35 is red,
    // 35 of 35 green, and any error is red.
    const bool within = spent.ok() && available.ok() && spent.value() <= available.value();
    const QString colour = within ? colours().GREEN : colours().RED_C;
    QPalette palette = _sp_label->palette();
    // The palette is replaced only when the colour actually changes.
    if (palette.color(QPalette::WindowText) != QColor(colour)) {
        palette.setColor(QPalette::WindowText, QColor(colour));
        _sp_label->setPalette(palette);
    }
}

}  // namespace zarn::pages
