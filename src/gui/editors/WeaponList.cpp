#include "editors/WeaponList.h"

#include "editors/EditorWidgets.h"
#include "editors/RowPager.h"
#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "ui/Look.h"
#include "ui/ScrollRegion.h"
#include "ui/WidgetKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zarn::editors {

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
    CharacterState& state, std::function<QString()> unit, std::function<void()> notify)
{
    WeaponListHost host;
    host.attr_formula = [&state] { return state.attr_formula.get(); };
    host.notify = std::move(notify);
    host.cost_unit = std::move(unit);
    host.undo = [&state](const WeaponListPtr& list, std::size_t i, const WeaponEntryPtr& weapon) {
        state.push_undo(list, i, weapon);
    };
    host.on_var = [&state] { state._on_var(); };
    return host;
}

WeaponList::WeaponList(QWidget* parent, WeaponListPtr weapons, WeaponListHost host)
    : QFrame(parent), _weapons(std::move(weapons)), _host(std::move(host))
{
    paint(this, colours().BG);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _build_add_panel();
    _build_list_area();
}

WeaponList::~WeaponList()
{
    for (Slot& slot : _slots)
        _strip_traces(slot);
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
    auto* form = new QFrame(this);
    form->setObjectName(QStringLiteral("weapon_add_form"));
    paint(form, c.PANEL);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(1, 1);

    auto form_label = [&](const QString& text, int left, int right) {
        QLabel* label = mk_label(form, text, c.TEXT_DIM, c.PANEL, georgia(9));
        label->setContentsMargins(left, 0, right, 0);
        return label;
    };

    grid->addWidget(form_label(tq("label_name_add", "Name:"), 6, 6), 0, 0);
    KitEntry* name = mk_entry(form, _form_name, 18, courier(10));
    name->setObjectName(QStringLiteral("weapon_form_name"));
    auto* name_holder = new QHBoxLayout;
    name_holder->setContentsMargins(4, 0, 4, 0);
    name_holder->addWidget(name, 1);
    grid->addLayout(name_holder, 0, 1, 1, 5);

    grid->addWidget(form_label(tq("label_level_add", "Level:"), 6, 6), 1, 0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(0);
    _form_level_box = mk_int_spinbox(form, _form_level, 4, courier(10), 1, 20);
    _form_level_box->setObjectName(QStringLiteral("weapon_form_level"));
    line->addWidget(_form_level_box);
    line->addWidget(form_label(tq("label_modifier_add", "Modifier:"), 8, 4));
    IntSpinBox* modifier = mk_int_spinbox(form, _form_modifier, 4, courier(10), -99, 99);
    modifier->setObjectName(QStringLiteral("weapon_form_modifier"));
    line->addWidget(modifier);
    line->addWidget(form_label(tq("label_gear_colon", "Gear:"), 8, 4));
    _form_gear = mk_check(form, {}, c.TEXT, c.PANEL, georgia(9));
    _form_gear->setObjectName(QStringLiteral("weapon_form_gear"));
    connect(_form_gear, &QCheckBox::toggled, this,
        [this](bool on) { _form_level_box->set_range(on ? 0 : 1, 20); });
    line->addWidget(_form_gear);
    line->addStretch(1);
    grid->addLayout(line, 1, 1, 1, 5);

    QLabel* desc_label = form_label(tq("label_desc", "Desc:"), 6, 6);
    desc_label->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(desc_label, 2, 0, Qt::AlignTop);
    GrowingText* desc = mk_text2(form, _form_desc, 30, courier(10));
    desc->setObjectName(QStringLiteral("weapon_form_desc"));
    desc->setTabChangesFocus(true);
    auto* desc_holder = new QHBoxLayout;
    desc_holder->setContentsMargins(4, 0, 4, 0);
    desc_holder->addWidget(desc, 1);
    grid->addLayout(desc_holder, 2, 1, 1, 5);

    _staging_toggle = mk_toggle(form, c.PANEL, 8);
    _staging_toggle->setObjectName(QStringLiteral("weapon_form_adv_def"));
    _staging_toggle->setText(adv_def_summary({}, {}, false));
    connect(_staging_toggle, &FlatButton::clicked, this, [this] { _toggle_staging(); });
    auto* toggle_holder = new QHBoxLayout;
    toggle_holder->setContentsMargins(4, 4, 4, 0);
    toggle_holder->addWidget(_staging_toggle);
    toggle_holder->addStretch(1);
    grid->addLayout(toggle_holder, 3, 0, 1, 6);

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
    auto* add_holder = new QHBoxLayout;
    add_holder->setContentsMargins(0, 6, 0, 6);
    add_holder->addStretch(1);
    add_holder->addWidget(add);
    add_holder->addStretch(1);
    grid->addLayout(add_holder, 5, 0, 1, 6);

    layout()->addWidget(form);
}

void WeaponList::_build_list_area()
{
    const ColourRoles& c = colours();
    auto* area = new QFrame(this);
    paint(area, c.PANEL);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* heading = mk_label(area,
        _host.list_heading.isEmpty() ? tq("label_added_weapons", "Added Weapons") : _host.list_heading,
        c.TEXT_DIM, c.PANEL, georgia(9, false, true));
    heading->setContentsMargins(6, 2, 6, 2);
    _pager = new RowPager(area, c.PANEL, [this](int direction) { _turn_page(direction); });
    column->addLayout(spread_row(heading, _pager));
    auto [outer, inner] = scrollable(area, c.PANEL);
    outer->setObjectName(QStringLiteral("weapon_rows_region"));
    _rows_region = outer;
    column->addWidget(outer, 1);
    _rows_parent = inner;
    _rows_layout = new QVBoxLayout(inner);
    _rows_layout->setContentsMargins(4, 1, 4, 1);
    _rows_layout->setSpacing(2);
    _rows_layout->addStretch(1);

    auto* holder = qobject_cast<QVBoxLayout*>(layout());
    holder->addSpacing(4);
    holder->addWidget(area, 1);
    holder->addSpacing(4);
}

void WeaponList::_toggle_staging()
{
    if (_staging_open) {
        _staging_frame->hide();
        _staging_open = false;
    } else {
        build_adv_def_panel(_staging_frame, _staging, colours().PANEL, [] {});
        _staging_frame->show();
        _staging_open = true;
    }
    _staging_toggle->setText(adv_def_summary(_staging->advantages, _staging->defects, _staging_open));
}

void WeaponList::_add()
{
    std::string name = _form_name.get();
    if (_host.name_for_new)
        name = _host.name_for_new(name);
    else if (name.empty())
        name = "Weapon " + std::to_string(_weapons->size() + 1);
    auto weapon = std::make_shared<WeaponEntry>();
    weapon->name.set(name);
    weapon->level.set(_form_level.get());
    weapon->modifier.set(_form_modifier.get());
    weapon->gear.set(_form_gear->isChecked());
    weapon->desc.set(_form_desc.get());
    weapon->advantages = _staging->advantages;
    weapon->defects = _staging->defects;
    _weapons->push_back(weapon);

    _form_name.set({});
    _form_level.set("1");
    _form_modifier.set("0");
    _form_gear->setChecked(false);
    _form_desc.set({});
    _staging = std::make_shared<AdvDefRecord>();
    if (_staging_open) {
        _staging_frame->hide();
        clear_adv_def_panel(_staging_frame);
        _staging_open = false;
    }
    _staging_toggle->setText(QStringLiteral("▶ ") + tq("label_adv_def", "Adv/Def"));
    _first = page_start(_weapons->size() - 1, _weapons->size());  // where the new row is
    rebuild();
    _changed();
    if (_host.added)
        _host.added(weapon);
}

void WeaponList::_make_weap_slot()
{
    const ColourRoles& c = colours();
    const std::size_t k = _slots.size();
    Slot slot;
    slot.bg = (k % 2 == 0) ? c.BG : c.ROW_ALT;
    const QString& bg = slot.bg;
    slot.row = new QFrame(_rows_parent);
    slot.row->setObjectName(QStringLiteral("weapon_row_%1").arg(k));
    paint(slot.row, bg);
    auto* lines = new QVBoxLayout(slot.row);
    lines->setContentsMargins(0, 4, 0, 4);
    lines->setSpacing(1);

    auto* line1 = new QHBoxLayout;
    line1->setSpacing(0);
    slot.name = mk_entry(slot.row, TextCellRef(), 18, georgia(9));
    slot.name->setObjectName(QStringLiteral("weapon_name_%1").arg(k));
    line1->addSpacing(6);
    line1->addWidget(slot.name);
    line1->addSpacing(2);
    FlatButton* up = mk_btn(
        slot.row, QStringLiteral("▲"), [this, k] { _move(_first + k, -1); }, {.bg = c.CARD, .small = true});
    up->setObjectName(QStringLiteral("weapon_up_%1").arg(k));
    line1->addSpacing(1);
    line1->addWidget(up);
    FlatButton* down = mk_btn(
        slot.row, QStringLiteral("▼"), [this, k] { _move(_first + k, +1); }, {.bg = c.CARD, .small = true});
    down->setObjectName(QStringLiteral("weapon_down_%1").arg(k));
    line1->addSpacing(2);
    line1->addWidget(down);
    line1->addSpacing(4);
    slot.cost = mk_label(slot.row, {}, c.ACCENT2, bg, courier(8));
    slot.cost->setObjectName(QStringLiteral("weapon_cost_%1").arg(k));
    slot.cost->setContentsMargins(4, 0, 4, 0);
    set_width_chars(slot.cost, 12);
    line1->addWidget(slot.cost);
    slot.damage = mk_label(slot.row, {}, c.GREEN, bg, courier(8));
    slot.damage->setObjectName(QStringLiteral("weapon_damage_%1").arg(k));
    slot.damage->setContentsMargins(4, 0, 4, 0);
    set_width_chars(slot.damage, 10);
    line1->addWidget(slot.damage);
    line1->addStretch(1);
    FlatButton* del = mk_btn(
        slot.row, QStringLiteral("✕"), [this, k] { _delete(_first + k); }, {.bg = c.RED_C, .small = true});
    del->setObjectName(QStringLiteral("weapon_delete_%1").arg(k));
    line1->addWidget(del);
    if (_host.row_action.run) {
        FlatButton* action = mk_btn(slot.row, _host.row_action.text,
            [this, k] { _host.row_action.run(_first + k); }, {.bg = _host.row_action.bg, .small = true});
        action->setObjectName(QStringLiteral("weapon_action_%1").arg(k));
        line1->addSpacing(2);
        line1->addWidget(action);
    }
    line1->addSpacing(6);
    lines->addLayout(line1);

    auto* line2 = new QHBoxLayout;
    line2->setSpacing(0);
    auto small_label = [&](const QString& text, int left) {
        QLabel* label = mk_label(slot.row, text, c.TEXT_DIM, bg, georgia(8));
        label->setContentsMargins(left, 0, 2, 0);
        return label;
    };
    line2->addWidget(small_label(tq("label_level_add", "Level:"), 6));
    slot.level = mk_int_spinbox(slot.row, TextCellRef(), 4, courier(8), 1, 20);
    slot.level->setObjectName(QStringLiteral("weapon_level_%1").arg(k));
    line2->addSpacing(2);
    line2->addWidget(slot.level);
    line2->addSpacing(2);
    line2->addWidget(small_label(tq("label_mod_short", "Mod:"), 8));
    slot.modifier = mk_int_spinbox(slot.row, TextCellRef(), 4, courier(8), -99, 99);
    slot.modifier->setObjectName(QStringLiteral("weapon_modifier_%1").arg(k));
    line2->addSpacing(2);
    line2->addWidget(slot.modifier);
    line2->addSpacing(2);
    line2->addWidget(small_label(tq("label_gear_colon", "Gear:"), 8));
    slot.gear = mk_check(slot.row, {}, c.TEXT, bg, georgia(8));
    slot.gear->setObjectName(QStringLiteral("weapon_gear_%1").arg(k));
    connect(slot.gear, &QCheckBox::toggled, this, [this, k](bool on) { _on_gear(k, on); });
    line2->addWidget(slot.gear);
    line2->addStretch(1);
    lines->addLayout(line2);

    auto* line3 = new QHBoxLayout;
    line3->setSpacing(0);
    QLabel* desc_label = small_label(tq("label_desc", "Desc:"), 6);
    line3->addWidget(desc_label, 0, Qt::AlignTop);
    slot.desc = mk_text2(slot.row, TextCellRef(), 36, courier(8));
    slot.desc->setObjectName(QStringLiteral("weapon_desc_%1").arg(k));
    slot.desc->setTabChangesFocus(true);
    line3->addSpacing(2);
    line3->addWidget(slot.desc, 1);
    line3->addSpacing(2);
    lines->addLayout(line3);

    slot.toggle = mk_toggle(slot.row, bg, 7);
    slot.toggle->setObjectName(QStringLiteral("weapon_adv_def_%1").arg(k));
    connect(slot.toggle, &FlatButton::clicked, this, [this, k] { _toggle_panel(k); });
    auto* line4 = new QHBoxLayout;
    line4->setContentsMargins(6, 0, 6, 0);
    line4->addWidget(slot.toggle, 1);
    lines->addLayout(line4);

    slot.panel = new QWidget(slot.row);
    slot.panel->setObjectName(QStringLiteral("weapon_panel_%1").arg(k));
    slot.panel->hide();
    auto* line5 = new QHBoxLayout;
    line5->setContentsMargins(6, 2, 6, 0);
    line5->addWidget(slot.panel, 1);
    lines->addLayout(line5);

    _rows_layout->insertWidget(static_cast<int>(k), slot.row);
    _slots.push_back(std::move(slot));
}

void WeaponList::_strip_traces(Slot& slot)
{
    if (WeaponEntryPtr weapon = slot.bound.lock()) {
        remove_watch(weapon->level, slot.level_watch);
        remove_watch(weapon->modifier, slot.modifier_watch);
        remove_watch(weapon->name, slot.name_watch);
        remove_watch(weapon->desc, slot.desc_watch);
    }
    slot.level_watch = slot.modifier_watch = slot.name_watch = slot.desc_watch = 0;
    slot.bound.reset();
}

void WeaponList::_close_panel(Slot& slot)
{
    if (!slot.panel_open)
        return;
    slot.panel->hide();
    clear_adv_def_panel(slot.panel);
    slot.panel_open = false;
}

void WeaponList::_set_cost_label(std::size_t i, const QString& unit)
{
    auto found = _cost_labels.find(i);
    if (found == _cost_labels.end() || !found->second)
        return;
    const WeaponEntry& weapon = *(*_weapons)[i];
    const NumberResult cost = weapon_cost(weapon, attr_formula_for(_formula_key()));
    const QString text = figure_with_unit(cost, unit);
    if (found->second->text() != text)
        found->second->setText(text);
    found->second->setToolTip(cost.ok() ? QString() : qs(cost.error()));
}

void WeaponList::_set_row_figures(std::size_t i)
{
    _set_cost_label(i, cost_unit());
    auto found = _damage_labels.find(i);
    if (found == _damage_labels.end() || !found->second)
        return;
    const WeaponEntry& weapon = *(*_weapons)[i];
    const QString text =
        tq("label_dmg_short", "Dmg:") + QLatin1Char(' ') + qs(figure_text(weapon_damage(weapon)));
    if (found->second->text() != text)
        found->second->setText(text);
}

void WeaponList::_bind_weap_slot(std::size_t k)
{
    Slot& slot = _slots[k];
    const std::size_t i = _first + k;
    _close_panel(slot);
    const WeaponEntryPtr& weapon = (*_weapons)[i];
    if (slot.name->cell() != TextCellRef(weapon->name))
        slot.name->set_cell(weapon->name);
    if (slot.level->cell() != TextCellRef(weapon->level))
        slot.level->set_cell(weapon->level);
    if (slot.modifier->cell() != TextCellRef(weapon->modifier))
        slot.modifier->set_cell(weapon->modifier);
    if (slot.desc->cell() != TextCellRef(weapon->desc))
        _rebind_text2(slot.desc, weapon->desc);
    {
        QSignalBlocker block(slot.gear);
        slot.gear->setChecked(weapon->gear.get());
    }
    slot.level->set_range(weapon->gear.get() ? 0 : 1, 20);

    _cost_labels[i] = slot.cost;
    _damage_labels[i] = slot.damage;
    _set_row_figures(i);
    slot.toggle->setText(adv_def_summary(weapon->advantages, weapon->defects, false));

    slot.bound = weapon;
    auto on_figures = [this, i] {
        _update_row(i);
        if (_host.on_var)
            _host.on_var();
    };
    slot.level_watch = weapon->level.add_watcher(on_figures);
    slot.modifier_watch = weapon->modifier.add_watcher(on_figures);
    auto on_text = [this] {
        if (_host.on_var)
            _host.on_var();
    };
    slot.name_watch = weapon->name.add_watcher(on_text);
    slot.desc_watch = weapon->desc.add_watcher(on_text);
}

void WeaponList::rebuild()
{
    const std::size_t total = _weapons->size();
    // After an undo, the page that holds the entry that came back.
    const std::optional<std::size_t> restored = _deleted.take_restored(*_weapons);
    if (restored)
        _first = page_start(*restored, total);
    const PageSpan page = page_span(_first, total);
    _first = page.first;
    const std::size_t n = page.rows;
    _cost_labels.clear();
    _damage_labels.clear();
    for (Slot& slot : _slots)
        _strip_traces(slot);
    while (_slots.size() < n)
        _make_weap_slot();
    for (std::size_t k = 0; k < n; ++k) {
        _bind_weap_slot(k);
        _slots[k].row->show();
    }
    for (std::size_t k = n; k < _slots.size(); ++k) {
        _slots[k].row->hide();
        _close_panel(_slots[k]);
    }
    _shown = n;
    _pager->show_range(_first, n, total);
    if (restored)
        _reveal(*restored);
}

void WeaponList::_reveal(std::size_t position)
{
    if (position < _first || position >= _first + _shown)
        return;
    reveal_row_later(this, _slots[position - _first].row, _rows_region);
}

void WeaponList::_turn_page(int direction)
{
    _first = turn_page(_first, direction, _weapons->size());
    rebuild();
    // A new page is read from its first row.
    _rows_region->canvas()->verticalScrollBar()->setValue(0);
}

void WeaponList::_update_row(std::size_t idx)
{
    if (idx >= _weapons->size())
        return;
    _set_row_figures(idx);
    if (_host.notify)
        _host.notify();
}

void WeaponList::notify_formula_change()
{
    const QString unit = cost_unit();
    for (std::size_t k = 0; k < _shown; ++k)
        _set_cost_label(_first + k, unit);
}

void WeaponList::_on_gear(std::size_t k, bool on)
{
    const std::size_t i = _first + k;
    if (i >= _weapons->size())
        return;
    (*_weapons)[i]->gear.set(on);
    _slots[k].level->set_range(on ? 0 : 1, 20);
    _update_row(i);
    if (_host.on_var)
        _host.on_var();
}

void WeaponList::_toggle_panel(std::size_t k)
{
    const std::size_t i = _first + k;
    if (i >= _weapons->size())
        return;
    Slot& slot = _slots[k];
    const WeaponEntryPtr weapon = (*_weapons)[i];
    if (slot.panel_open) {
        slot.panel->hide();
        slot.panel_open = false;
    } else {
        build_adv_def_panel(slot.panel, weapon, slot.bg, [this, i, k] {
            if (i < _weapons->size()) {
                const WeaponEntry& w = *(*_weapons)[i];
                _slots[k].toggle->setText(adv_def_summary(w.advantages, w.defects, _slots[k].panel_open));
            }
            _update_row(i);
            if (_host.on_var)
                _host.on_var();
        });
        slot.panel->show();
        slot.panel_open = true;
    }
    slot.toggle->setText(adv_def_summary(weapon->advantages, weapon->defects, slot.panel_open));
}

void WeaponList::_changed()
{
    if (_host.on_var)
        _host.on_var();
    if (_host.notify)
        _host.notify();
}

void WeaponList::_move(std::size_t i, int direction)
{
    const std::size_t n = _weapons->size();
    if (i >= n || (direction < 0 && i == 0) || (direction > 0 && i + 1 >= n))
        return;
    WeaponEntryPtr weapon = _weapons->erase(i);
    _weapons->insert(direction < 0 ? i - 1 : i + 1, std::move(weapon));
    // The moved entry stays in sight, also when it crosses into the next or the
    // previous page.
    const std::size_t to = direction < 0 ? i - 1 : i + 1;
    _first = page_start(to, n);
    rebuild();
    _reveal(to);
    _changed();
}

void WeaponList::_delete(std::size_t i)
{
    if (i >= _weapons->size())
        return;
    if (_host.before_delete && !_host.before_delete((*_weapons)[i]))
        return;
    if (_host.undo) {
        _host.undo(_weapons, i, (*_weapons)[i]);
        _deleted.deleted((*_weapons)[i], i);
    }
    _weapons->erase(i);
    rebuild();
    _changed();
}

}  // namespace zarn::editors
