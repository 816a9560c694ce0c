/*
 * Builds and runs the editor of one weapon list, with an add form above a PooledList whose
 * reusable row slots are bound to weapon entries by position. The overrides are the list's hooks:
 * make_row builds slot k's widgets, bind_row points slot k at entry i, row_hidden retires a slot,
 * and may_delete and delete_with_history decide how deletions go. Row callbacks capture only the
 * slot k and work out the entry as first_shown() + k when they run, so they follow paging. Cost
 * and damage come from the weapon rules under the host's formula key, and every row refresh emits
 * edited. Advantage/defect panels, in the rows and in the form's staging area, are built when
 * opened and torn down when closed or rebound.
 */
#include "editors/WeaponList.h"

#include "editors/EditorWidgets.h"
#include "editors/PooledListImpl.h"
#include "history/DeleteWeaponCommand.h"
#include "history/DeletionHistory.h"
#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "ui/Look.h"
#include "ui/ScrollRegion.h"
#include "ui/LanguageDirection.h"
#include "ui/WidgetKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace zarn::editors {

// Pairs with the extern template declaration so that PooledList for weapons is compiled once,
// here.
template class PooledList<WeaponEntry, WeaponRow>;

namespace {

using look::courier;
using look::georgia;
using look::tq;

AdvDefToggle* mk_toggle(QWidget* parent, const QString& bg, int points)
{
    return new AdvDefToggle(parent, bg, points);
}

}  // namespace

WeaponListHost WeaponListHost::for_character(
    CharacterState& state, std::function<QString()> unit, DeletionHistory* history)
{
    WeaponListHost host;
    // The lambda holds state by reference and reads the formula at each pricing, so the character
    // must outlive this host.
    host.attr_formula = [&state] { return state.attr_formula.get(); };
    host.cost_unit = std::move(unit);
    host.state = &state;
    host.history = history;
    return host;
}

WeaponList::WeaponList(QWidget* parent, WeaponEntriesPtr weapons, WeaponListHost host)
    : PooledList(parent, std::move(weapons), QStringLiteral("weapon_")), _host(std::move(host))
{
    paint(this, colours().BG);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _build_add_panel();
    build_list_area(
        _host.list_heading.isEmpty() ? tq("label_added_weapons", "Added Weapons") : _host.list_heading,
        QStringLiteral("weapon_rows_region"));
    // Any change to the entry list, such as an add, move or delete, is reported as edited for as
    // long as _list_watch is held.
    _list_watch = subscribe(*items(), [this] { emit edited(); });
    follow_items();
}

QString WeaponList::cost_unit() const
{
    return _host.cost_unit ? _host.cost_unit() : QStringLiteral("CP");
}

std::string WeaponList::_formula_key() const
{
    return _host.attr_formula ? _host.attr_formula() : std::string("Default");
}

void WeaponList::_build_add_panel()
{
    const ColourRoles& c = colours();
    QFrame* form = make_add_form(this, QStringLiteral("weapon_add_form"));
    QGridLayout* grid = add_form_grid(form);

    auto form_label = [&](const QString& text, int left, int right) {
        QLabel* label = mk_label(form, text, c.TEXT_DIM, c.PANEL, georgia(9));
        label->setContentsMargins(left, 0, right, 0);
        return label;
    };

    QLabel* name_label = form_label(tq("label_name_add", "Name:"), 6, 6);
    grid->addWidget(name_label, 0, 0);
    KitEntry* name = mk_entry(form, _form_name, 18, courier(10));
    name->setObjectName(QStringLiteral("weapon_form_name"));
    name_label->setBuddy(name);  // each label names its control for assistive technology
    auto* name_holder = new QHBoxLayout;
    name_holder->setContentsMargins(4, 0, 4, 0);
    name_holder->addWidget(name, 1);
    grid->addLayout(name_holder, 0, 1, 1, 5);

    QLabel* level_label = form_label(tq("label_level_add", "Level:"), 6, 6);
    grid->addWidget(level_label, 1, 0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(0);
    _form_level_box = mk_int_spinbox(form, this->form().level, 4, courier(10), 1, 20);
    _form_level_box->setObjectName(QStringLiteral("weapon_form_level"));
    level_label->setBuddy(_form_level_box);
    line->addWidget(_form_level_box);
    QLabel* modifier_label = form_label(tq("label_modifier_add", "Modifier:"), 8, 4);
    line->addWidget(modifier_label);
    IntSpinBox* modifier = mk_int_spinbox(form, this->form().modifier, 4, courier(10), -99, 99);
    modifier->setObjectName(QStringLiteral("weapon_form_modifier"));
    modifier_label->setBuddy(modifier);
    line->addWidget(modifier);
    QLabel* gear_label = form_label(tq("label_gear_colon", "Gear:"), 8, 4);
    line->addWidget(gear_label);
    _form_gear = mk_check(form, {}, c.TEXT, c.PANEL, georgia(9));
    _form_gear->setObjectName(QStringLiteral("weapon_form_gear"));
    gear_label->setBuddy(_form_gear);
    // Gear lowers the level floor from 1 to 0; bind_row and _on_gear apply the same rule to each
    // row.
    connect(_form_gear, &QCheckBox::toggled, this,
        [this](bool on) { _form_level_box->set_range(on ? 0 : 1, 20); });
    line->addWidget(_form_gear);
    line->addStretch(1);
    grid->addLayout(line, 1, 1, 1, 5);

    GrowingText* desc = mk_text2(form, this->form().desc, 30, courier(10));
    desc->setObjectName(QStringLiteral("weapon_form_desc"));
    // Tab leaves the multi-line description instead of inserting a tab character.
    desc->setTabChangesFocus(true);
    QLabel* desc_label = form_label(tq("label_desc", "Desc:"), 6, 6);
    desc_label->setBuddy(desc);
    place_form_desc(grid, 2, desc_label, desc, 6);

    _staging_toggle = mk_toggle(form, c.PANEL, 8);
    _staging_toggle->setObjectName(QStringLiteral("weapon_form_adv_def"));
    _staging_toggle->setText(adv_def_summary({}, {}, false));
    connect(_staging_toggle, &FlatButton::clicked, this, [this] { _toggle_staging(); });
    auto* toggle_holder = new QHBoxLayout;
    toggle_holder->setContentsMargins(4, 4, 4, 0);
    toggle_holder->addWidget(_staging_toggle);
    toggle_holder->addStretch(1);
    grid->addLayout(toggle_holder, 3, 0, 1, 6);

    // Stays empty until _toggle_staging builds the panel on _staging.
    _staging_frame = new QWidget(form);
    _staging_frame->setObjectName(QStringLiteral("weapon_form_panel"));
    _staging_frame->hide();
    auto* staging_holder = new QHBoxLayout;
    staging_holder->setContentsMargins(4, 2, 4, 2);
    staging_holder->addWidget(_staging_frame, 1);
    grid->addLayout(staging_holder, 4, 0, 1, 6);

    FlatButton* add = mk_btn(form,
        _host.add_text.isEmpty() ? tq("btn_add_weapon", "+ Add Weapon") : _host.add_text, [this] { _add(); });
    add->setObjectName(QStringLiteral("weapon_add_button"));
    place_centred(grid, 5, add);

    layout()->addWidget(form);
}

void WeaponList::_toggle_staging()
{
    if (_staging_open) {
        _staging_frame->hide();
        _staging_open = false;
    } else {
        // The panel edits _staging directly, and nothing is priced until the weapon is added, so
        // the change callback does nothing.
        build_adv_def_panel(_staging_frame, _staging, colours().PANEL, [] {});
        _staging_frame->show();
        _staging_open = true;
    }
    _staging_toggle->setText(adv_def_summary(_staging->advantages, _staging->defects, _staging_open));
}

void WeaponList::_add()
{
    std::string name = _form_name.get();
    // With no host rule, an empty name on a list of 3 weapons becomes "Weapon 4".
    if (_host.name_for_new)
        name = _host.name_for_new(name);
    else if (name.empty())
        name = "Weapon " + std::to_string(items()->size() + 1);
    auto weapon = std::make_shared<WeaponEntry>();
    weapon->name.set(name);
    weapon->gear.set(_form_gear->isChecked());
    // The new weapon takes the staged pairs; _staging is replaced below so the next weapon starts
    // with none.
    weapon->advantages = _staging->advantages;
    weapon->defects = _staging->defects;

    _form_name.set({});
    _form_gear->setChecked(false);
    _staging = std::make_shared<AdvDefRecord>();
    // An open staging panel was built on the old record, so it is hidden and cleared rather than
    // left editing a record that is gone.
    if (_staging_open) {
        _staging_frame->hide();
        clear_adv_def_panel(_staging_frame);
        _staging_open = false;
    }
    _staging_toggle->setText(disclosure_arrow(false) + QLatin1Char(' ') + tq("label_adv_def", "Adv/Def"));
    add_from_form(weapon);
    // Emitted only after add_from_form, so listeners see the weapon already in the list.
    emit added(weapon);
}

WeaponRow WeaponList::make_row(std::size_t k)
{
    const ColourRoles& c = colours();
    WeaponRow row;
    auto [lines, line1] = start_row(row, k, QStringLiteral("weapon_row_%1").arg(k), 4, 1);
    const QString& bg = row.bg;
    // Starts with no cell; bind_row attaches the bound weapon's name.
    row.name = mk_entry(row.frame, TextCellRef(), 18, georgia(9));
    row.name->setObjectName(part_name("name", k));
    row.name->setAccessibleName(tq("label_name_add", "Name:"));
    line1->addSpacing(6);
    line1->addWidget(row.name);
    line1->addSpacing(2);
    add_move_buttons(line1, row.frame, k);
    row.cost = add_figure(line1, row, "cost", k, c.ACCENT2, 4, 12);
    row.damage = add_figure(line1, row, "damage", k, c.GREEN, 4, 10);
    add_delete_button(line1, row.frame, k);
    if (!_host.row_action.text.isEmpty()) {
        FlatButton* action = mk_btn(row.frame, _host.row_action.text,
            [this, k] { emit row_action(first_shown() + k); }, {.bg = _host.row_action.bg, .small = true});
        action->setObjectName(part_name("action", k));
        line1->addSpacing(2);
        line1->addWidget(action);
    }
    line1->addSpacing(6);

    auto* line2 = new QHBoxLayout;
    line2->setSpacing(0);
    auto small_label = [&](const QString& text, int left) {
        QLabel* label = mk_label(row.frame, text, c.TEXT_DIM, bg, georgia(8));
        label->setContentsMargins(left, 0, 2, 0);
        return label;
    };
    add_level_and_modifier(line2, row, k, small_label(tq("label_level_add", "Level:"), 6),
        small_label(tq("label_mod_short", "Mod:"), 8));
    QLabel* gear_label = small_label(tq("label_gear_colon", "Gear:"), 8);
    line2->addWidget(gear_label);
    row.gear = mk_check(row.frame, {}, c.TEXT, bg, georgia(8));
    row.gear->setObjectName(part_name("gear", k));
    gear_label->setBuddy(row.gear);
    connect(row.gear, &QCheckBox::toggled, this, [this, k](bool on) { _on_gear(k, on); });
    line2->addWidget(row.gear);
    line2->addStretch(1);
    lines->addLayout(line2);

    auto* line3 = new QHBoxLayout;
    line3->setSpacing(0);
    QLabel* desc_label = small_label(tq("label_desc", "Desc:"), 6);
    line3->addWidget(desc_label, 0, Qt::AlignTop);
    row.desc = make_desc(row.frame, k);
    desc_label->setBuddy(row.desc);
    line3->addSpacing(2);
    line3->addWidget(row.desc, 1);
    line3->addSpacing(2);
    lines->addLayout(line3);

    // Its text is filled in by bind_row from the bound weapon.
    row.toggle = mk_toggle(row.frame, bg, 7);
    row.toggle->setObjectName(part_name("adv_def", k));
    connect(row.toggle, &FlatButton::clicked, this, [this, k] { _toggle_panel(k); });
    auto* line4 = new QHBoxLayout;
    line4->setContentsMargins(6, 0, 6, 0);
    line4->addWidget(row.toggle, 1);
    lines->addLayout(line4);

    // Empty and hidden until _toggle_panel builds it for this slot's weapon.
    row.panel = new QWidget(row.frame);
    row.panel->setObjectName(part_name("panel", k));
    row.panel->hide();
    auto* line5 = new QHBoxLayout;
    line5->setContentsMargins(6, 2, 6, 0);
    line5->addWidget(row.panel, 1);
    lines->addLayout(line5);
    return row;
}

void WeaponList::_close_panel(WeaponRow& row)
{
    if (!row.panel_open)
        return;
    row.panel->hide();
    clear_adv_def_panel(row.panel);
    row.panel_open = false;
}

void WeaponList::row_hidden(std::size_t k)
{
    // A slot taken out of use drops its panel so that, once reused, it cannot show another
    // weapon's pairs.
    _close_panel(slot(k));
}

NumberResult WeaponList::cost_of(const WeaponEntry& weapon) const
{
    return weapon_cost(weapon, attr_formula_for(_formula_key()));
}

void WeaponList::_set_row_figures(std::size_t i)
{
    // Cost goes through the base by position; the damage label is updated only when position i is
    // currently on screen in some slot.
    show_cost(i, cost_unit());
    const std::optional<std::size_t> k = row_of(i);
    if (!k)
        return;
    QLabel* label = slot(*k).damage;
    const QString text =
        tq("label_dmg_short", "Dmg:") + QLatin1Char(' ') + qs(figure_text(weapon_damage(*(*items())[i])));
    // Writes only a changed text, so re-pricing an unchanged row does not touch the label.
    if (label->text() != text)
        label->setText(text);
}

void WeaponList::bind_row(std::size_t k, std::size_t i)
{
    WeaponRow& row = slot(k);
    // The panel belongs to whichever entry the slot showed before, so every rebind closes it.
    _close_panel(row);
    WeaponEntry& weapon = *(*items())[i];
    // Reattaches only when the slot held another weapon's name cell.
    if (row.name->cell() != TextCellRef(weapon.name))
        row.name->set_cell(weapon.name);
    {
        // Blocking keeps this programmatic check from reaching _on_gear and writing the value back
        // as an edit.
        QSignalBlocker block(row.gear);
        row.gear->setChecked(weapon.gear.get());
    }
    row.level->set_range(weapon.gear.get() ? 0 : 1, 20);
    _set_row_figures(i);
    row.toggle->setText(adv_def_summary(weapon.advantages, weapon.defects, false));
}

void WeaponList::figures_written(std::size_t i)
{
    update_row(i);
}

void WeaponList::update_row(std::size_t idx)
{
    // Positions past the end are ignored, which also covers a stale slot.
    if (idx >= items()->size())
        return;
    _set_row_figures(idx);
    emit edited();
}

void WeaponList::notify_formula_change()
{
    const QString unit = cost_unit();
    // Only the shown slots are re-priced, and only their cost; damage is left as it is.
    for (std::size_t k = 0; k < shown_rows(); ++k)
        show_cost(first_shown() + k, unit);
}

void WeaponList::_on_gear(std::size_t k, bool on)
{
    const std::size_t i = first_shown() + k;
    if (i >= items()->size())
        return;
    // The level floor follows the checkbox before the entry is written, as in the form.
    slot(k).level->set_range(on ? 0 : 1, 20);
    // The list reports the write to the character; the row shows its new figures.
    (*items())[i]->gear.set(on);
    update_row(i);
}

void WeaponList::_toggle_panel(std::size_t k)
{
    const std::size_t i = first_shown() + k;
    if (i >= items()->size())
        return;
    WeaponRow& row = slot(k);
    const WeaponEntryPtr weapon = (*items())[i];
    if (row.panel_open) {
        row.panel->hide();
        row.panel_open = false;
    } else {
        // Captures i and k from the moment of opening; any rebind closes the panel first, so while
        // it is open slot k still shows entry i, and the bound check guards against a shrunk list.
        build_adv_def_panel(row.panel, weapon, row.bg, [this, i, k] {
            if (i < items()->size()) {
                const WeaponEntry& w = *(*items())[i];
                slot(k).toggle->setText(adv_def_summary(w.advantages, w.defects, slot(k).panel_open));
            }
            update_row(i);
            // The pairs are plain values: the list tells the character.
            items()->entry_changed();
        });
        row.panel->show();
        row.panel_open = true;
    }
    // The summary reflects the new open state together with the weapon's current pairs.
    row.toggle->setText(adv_def_summary(weapon->advantages, weapon->defects, row.panel_open));
}

bool WeaponList::may_delete(const WeaponEntryPtr& weapon)
{
    // With no host hook, every deletion is allowed.
    return !_host.before_delete || _host.before_delete(weapon);
}

bool WeaponList::delete_with_history(std::size_t i)
{
    // Returning false tells PooledList that no undoable command took the deletion.
    if (!_host.history || !_host.state)
        return false;
    _host.history->push(new DeleteWeaponCommand(*_host.state, items(), i));
    return true;
}

}  // namespace zarn::editors
