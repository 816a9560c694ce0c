#include "editors/LevelledList.h"

#include "ui/Dialogs.h"
#include "editors/EditorWidgets.h"
#include "editors/RowPager.h"
#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "rules/CostRules.h"
#include "ui/Look.h"
#include "ui/ScrollRegion.h"
#include "ui/Theme.h"
#include "ui/WidgetKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace zarn::editors {

namespace {

using look::courier;
using look::georgia;
using look::tq;

const std::string UNIQUE_ATTRIBUTE = "Unique Attribute";
const std::string UNIQUE_DEFECT = "Unique Defect";

QStringList cost_texts(const std::vector<std::int64_t>& costs)
{
    QStringList out;
    for (std::int64_t c : costs)
        out << QString::number(c);
    return out;
}

}  // namespace

LevelledList::LevelledList(
    QWidget* parent, CharacterState& state, LevelledListPtr items, LevelledListOptions options)
    : QFrame(parent), _state(state), _items(std::move(items)), _options(std::move(options))
{
    const ColourRoles& c = colours();
    _accent = _options.accent_color.isEmpty() ? c.ACCENT2 : _options.accent_color;
    if (_options.title_color.isEmpty())
        _options.title_color = c.ACCENT;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(c.BG));
    setPalette(palette);
    setAutoFillBackground(true);

    for (const CostedEntry& element : _options.name_list) {
        _costs[element.key] = element.costs;
        const std::string shown = display_name(element.key);
        _name_to_key[shown] = element.key;
        _key_to_name[element.key] = shown;
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _build_title();
    _build_add_form();
    _build_list_area();

    _chosen_name.add_watcher([this] { _choose_name(); });
    if (!_options.name_list.empty()) {
        const std::string& first = _options.name_list.front().key;
        _chosen_key.set(first);
        _chosen_name.set(_key_to_name[first]);
    } else {
        // Nothing to choose: the form stays empty and "+ Add" does nothing.
        _add_button->setEnabled(false);
    }
}

LevelledList::~LevelledList()
{
    // The entries outlive the editor; they must not call back into it.
    for (Slot& slot : _slots)
        _strip_traces(slot);
}

void LevelledList::_build_title()
{
    if (_options.title.isEmpty())
        return;
    QLabel* title = mk_label(this, _options.title, _options.title_color, colours().BG, georgia(12, true));
    title->setObjectName(QStringLiteral("editor_title"));
    title->setContentsMargins(4, 0, 4, 0);
    layout()->addWidget(title);
}

void LevelledList::_build_add_form()
{
    const ColourRoles& c = colours();
    auto* form = new QFrame(this);
    form->setObjectName(QStringLiteral("add_form"));
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, QColor(c.PANEL));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(1, 1);

    auto form_label = [&](const char* key, const char* fallback) {
        QLabel* label = mk_label(form, tq(key, fallback), c.TEXT_DIM, c.PANEL, georgia(9));
        label->setContentsMargins(8, 0, 8, 2);
        return label;
    };

    grid->addWidget(form_label("label_name_add", "Name:"), 0, 0);
    _name_chooser = mk_chooser(form, 24, georgia(9));
    _name_chooser->setObjectName(QStringLiteral("name_chooser"));
    for (const CostedEntry& element : _options.name_list) {
        _name_chooser->addItem(qs(_key_to_name[element.key]));
        // The separator row cannot be picked (arrow keys pass over it); it reads as a
        // heading of the rows below it.
        if (element.costs.empty())
            mark_heading_row(_name_chooser, _name_chooser->count() - 1);
    }
    connect(_name_chooser, &QComboBox::activated, this,
        [this](int index) { _chosen_name.set(_name_chooser->itemText(index).toStdString()); });
    auto* name_holder = new QHBoxLayout;
    name_holder->setContentsMargins(4, 0, 4, 2);
    name_holder->addWidget(_name_chooser, 1);
    grid->addLayout(name_holder, 0, 1, 1, 5);

    grid->addWidget(form_label("label_level_add", "Level:"), 1, 0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 0, 4, 2);
    line->setSpacing(0);
    IntSpinBox* level = mk_int_spinbox(form, _form_level, 4, courier(10), 1, 20);
    level->setObjectName(QStringLiteral("form_level"));
    line->addWidget(level);
    QLabel* mod_label =
        mk_label(form, tq("label_modifier_add", "Modifier:"), c.TEXT_DIM, c.PANEL, georgia(9));
    mod_label->setContentsMargins(8, 0, 4, 0);
    line->addWidget(mod_label);
    IntSpinBox* modifier = mk_int_spinbox(form, _form_modifier, 4, courier(10), -99, 99);
    modifier->setObjectName(QStringLiteral("form_modifier"));
    line->addWidget(modifier);
    _form_cost_label =
        mk_label(form, tq("label_cost_lv", "Cost/Lv") + QLatin1Char(':'), c.TEXT_DIM, c.PANEL, georgia(9));
    _form_cost_label->setContentsMargins(8, 0, 4, 0);
    line->addWidget(_form_cost_label);
    _form_cost_chooser = mk_chooser(form, 4, georgia(9));
    _form_cost_chooser->setObjectName(QStringLiteral("form_cost_chooser"));
    connect(_form_cost_chooser, &QComboBox::activated, this,
        [this](int index) { _chosen_cost.set(_form_cost_chooser->itemText(index).toStdString()); });
    line->addWidget(_form_cost_chooser);
    line->addStretch(1);
    grid->addLayout(line, 1, 1, 1, 5);

    QLabel* desc_label = form_label("label_desc", "Desc:");
    desc_label->setContentsMargins(8, 4, 8, 4);
    grid->addWidget(desc_label, 2, 0, Qt::AlignTop);
    _form_desc_field = mk_text2(form, _form_desc, 36, courier(10));
    _form_desc_field->setObjectName(QStringLiteral("form_desc"));
    _form_desc_field->setTabChangesFocus(true);  // Tab goes on to "+ Add"
    auto* desc_holder = new QHBoxLayout;
    desc_holder->setContentsMargins(4, 0, 4, 0);
    desc_holder->addWidget(_form_desc_field, 1);
    grid->addLayout(desc_holder, 2, 1, 1, 5);

    _add_button = mk_btn(form, tq("btn_add", "+ Add"), [this] { _add(); });
    _add_button->setObjectName(QStringLiteral("add_button"));
    auto* add_holder = new QHBoxLayout;
    add_holder->setContentsMargins(0, 6, 0, 6);
    add_holder->addStretch(1);
    add_holder->addWidget(_add_button);
    add_holder->addStretch(1);
    grid->addLayout(add_holder, 3, 0, 1, 6);

    layout()->addWidget(form);
}

void LevelledList::_build_list_area()
{
    const ColourRoles& c = colours();
    auto* area = new QFrame(this);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, QColor(c.PANEL));
    area->setPalette(palette);
    area->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* heading =
        mk_label(area, tq("label_added", "Added"), c.TEXT_DIM, c.PANEL, georgia(9, false, true));
    heading->setContentsMargins(6, 2, 6, 2);
    _pager = new RowPager(area, c.PANEL, [this](int direction) { _turn_page(direction); });
    column->addLayout(spread_row(heading, _pager));
    auto [outer, inner] = scrollable(area, c.PANEL);
    outer->setObjectName(QStringLiteral("rows_region"));
    _rows_region = outer;
    column->addWidget(outer, 1);
    _rows_parent = inner;
    _rows_layout = new QVBoxLayout(inner);
    // Each row spans the width with 4 px at the sides and 1 px above and below.
    _rows_layout->setContentsMargins(4, 1, 4, 1);
    _rows_layout->setSpacing(2);
    _rows_layout->addStretch(1);

    auto* holder = qobject_cast<QVBoxLayout*>(layout());
    holder->addSpacing(4);
    holder->addWidget(area, 1);
    holder->addSpacing(4);
}

std::vector<std::int64_t> LevelledList::_costs_of(const std::string& key) const
{
    auto found = _costs.find(key);
    if (found == _costs.end() || found->second.empty())
        return {1};
    return found->second;
}

void LevelledList::_choose_name()
{
    const std::string shown = _chosen_name.get();
    auto mapped = _name_to_key.find(shown);
    std::string key = mapped != _name_to_key.end() ? mapped->second : shown;
    auto found = _costs.find(key);
    if (found != _costs.end() && found->second.empty()) {
        // The separator row: the first priced element stands in for it.
        for (const CostedEntry& element : _options.name_list) {
            if (!element.costs.empty()) {
                key = element.key;
                break;
            }
        }
        _chosen_name.set(_key_to_name[key]);  // its own watchers do not run again
    }
    _chosen_key.set(key);
    const int index = _name_chooser->findText(qs(_chosen_name.get()));
    if (index >= 0 && index != _name_chooser->currentIndex()) {
        QSignalBlocker block(_name_chooser);
        _name_chooser->setCurrentIndex(index);
    }

    const std::vector<std::int64_t> costs = _costs_of(key);
    const bool several = costs.size() > 1;
    if (several) {
        set_choices(_form_cost_chooser, cost_texts(costs));
        _form_cost_chooser->setCurrentIndex(0);
    }
    _chosen_cost.set(std::to_string(costs.front()));
    _form_cost_label->setVisible(several);
    _form_cost_chooser->setVisible(several);
}

void LevelledList::_add()
{
    const std::string key = _chosen_key.get();
    auto found = _costs.find(key);
    if (key.empty() || (found != _costs.end() && found->second.empty()))
        return;  // the separator row is never added
    const std::vector<std::int64_t> costs = _costs_of(key);
    std::int64_t base = costs.front();
    if (costs.size() > 1) {
        // What the chooser shows; it offers only whole numbers.
        if (std::optional<std::int64_t> chosen = parse_whole_number(_chosen_cost.get()))
            base = *chosen;
    }

    std::string custom;
    if (key == UNIQUE_ATTRIBUTE || key == UNIQUE_DEFECT) {
        const QString shown = qs(display_name(key));
        QString message = tq("prompt_unique_name", "Enter a name for this {name}:");
        message.replace(QStringLiteral("{name}"), shown);
        const std::optional<QString> answer = dialogs().ask_text(window(), shown, message, shown);
        if (!answer || answer->isEmpty())
            return;
        custom = answer->toStdString();
    }

    auto entry = std::make_shared<LevelledEntry>(key, Number::integer(base), custom);
    entry->level.set(_form_level.get());
    entry->desc.set(_form_desc.get());
    entry->modifier.set(_form_modifier.get());
    _items->push_back(std::move(entry));

    _form_desc.set({});
    _form_level.set("1");
    _form_modifier.set("0");
    _first = page_start(_items->size() - 1, _items->size());  // where the new row is
    rebuild();
    _changed();
}

void LevelledList::_make_row_slot()
{
    const ColourRoles& c = colours();
    const std::size_t k = _slots.size();
    const QString bg = (k % 2 == 0) ? c.BG : c.ROW_ALT;
    Slot slot;
    slot.row = new QFrame(_rows_parent);
    slot.row->setObjectName(QStringLiteral("row_%1").arg(k));
    QPalette palette = slot.row->palette();
    palette.setColor(QPalette::Window, QColor(bg));
    slot.row->setPalette(palette);
    slot.row->setAutoFillBackground(true);
    auto* lines = new QVBoxLayout(slot.row);
    lines->setContentsMargins(0, 3, 0, 3);
    lines->setSpacing(0);

    auto* line1 = new QHBoxLayout;
    line1->setContentsMargins(0, 0, 0, 0);
    line1->setSpacing(0);
    slot.name = mk_label(slot.row, {}, c.TEXT, bg, georgia(9, true));
    slot.name->setObjectName(QStringLiteral("row_name_%1").arg(k));
    slot.name->setContentsMargins(6, 0, 6, 0);
    set_width_chars(slot.name, 22);
    line1->addWidget(slot.name);
    FlatButton* up = mk_btn(
        slot.row, QStringLiteral("▲"), [this, k] { _move(_first + k, -1); }, {.bg = c.CARD, .small = true});
    up->setObjectName(QStringLiteral("row_up_%1").arg(k));
    line1->addSpacing(1);
    line1->addWidget(up);
    FlatButton* down = mk_btn(
        slot.row, QStringLiteral("▼"), [this, k] { _move(_first + k, +1); }, {.bg = c.CARD, .small = true});
    down->setObjectName(QStringLiteral("row_down_%1").arg(k));
    line1->addSpacing(2);
    line1->addWidget(down);
    line1->addSpacing(4);
    QLabel* lv = mk_label(slot.row, tq("label_lv_short", "Lv:"), c.TEXT_DIM, bg, georgia(8));
    lv->setContentsMargins(4, 0, 2, 0);
    line1->addWidget(lv);
    slot.level = mk_int_spinbox(slot.row, TextCellRef(), 4, courier(8), 1, 20);
    slot.level->setObjectName(QStringLiteral("row_level_%1").arg(k));
    line1->addSpacing(2);
    line1->addWidget(slot.level);
    line1->addSpacing(2);
    QLabel* mod = mk_label(slot.row, tq("label_mod_short", "Mod:"), c.TEXT_DIM, bg, georgia(8));
    mod->setContentsMargins(6, 0, 2, 0);
    line1->addWidget(mod);
    slot.modifier = mk_int_spinbox(slot.row, TextCellRef(), 4, courier(8), -99, 99);
    slot.modifier->setObjectName(QStringLiteral("row_modifier_%1").arg(k));
    line1->addSpacing(2);
    line1->addWidget(slot.modifier);
    line1->addSpacing(2);
    slot.cost = mk_label(slot.row, {}, _accent, bg, courier(8));
    slot.cost->setObjectName(QStringLiteral("row_cost_%1").arg(k));
    slot.cost->setContentsMargins(8, 0, 8, 0);
    set_width_chars(slot.cost, 14);
    line1->addWidget(slot.cost);
    line1->addStretch(1);
    FlatButton* del = mk_btn(
        slot.row, QStringLiteral("✕"), [this, k] { _delete(_first + k); }, {.bg = c.RED_C, .small = true});
    del->setObjectName(QStringLiteral("row_delete_%1").arg(k));
    line1->addWidget(del);
    line1->addSpacing(6);
    lines->addLayout(line1);

    auto* line2 = new QHBoxLayout;
    line2->setContentsMargins(0, 0, 0, 0);
    line2->setSpacing(0);
    QLabel* desc = mk_label(slot.row, tq("label_desc", "Desc:"), c.TEXT_DIM, bg, georgia(8));
    desc->setContentsMargins(6, 0, 2, 0);
    line2->addWidget(desc, 0, Qt::AlignTop);
    slot.desc = mk_text2(slot.row, TextCellRef(), 36, courier(8));
    slot.desc->setObjectName(QStringLiteral("row_desc_%1").arg(k));
    slot.desc->setTabChangesFocus(true);
    line2->addSpacing(2);
    line2->addWidget(slot.desc, 1);
    line2->addSpacing(2);
    lines->addLayout(line2);

    slot.line3 = new QWidget(slot.row);
    auto* line3 = new QHBoxLayout(slot.line3);
    line3->setContentsMargins(8, 0, 0, 0);
    line3->setSpacing(0);
    slot.cost_lv_label = mk_label(slot.line3, {}, c.TEXT_DIM, bg, georgia(8));
    line3->addWidget(slot.cost_lv_label);
    slot.cost_chooser = mk_chooser(slot.line3, 3, georgia(8));
    slot.cost_chooser->setObjectName(QStringLiteral("row_cost_chooser_%1").arg(k));
    connect(slot.cost_chooser, &QComboBox::activated, this,
        [this, k](int index) { _choose_row_cost(_first + k, _slots[k].cost_chooser->itemText(index)); });
    line3->addSpacing(4);
    line3->addWidget(slot.cost_chooser);
    line3->addStretch(1);
    slot.line3->hide();
    lines->addWidget(slot.line3);

    // Rows stand in position order above the closing stretch.
    _rows_layout->insertWidget(static_cast<int>(k), slot.row);
    _slots.push_back(std::move(slot));
}

void LevelledList::_strip_traces(Slot& slot)
{
    if (LevelledEntryPtr entry = slot.bound.lock()) {
        remove_watch(entry->level, slot.level_watch);
        remove_watch(entry->modifier, slot.modifier_watch);
        remove_watch(entry->desc, slot.desc_watch);
    }
    slot.level_watch = slot.modifier_watch = slot.desc_watch = 0;
    slot.bound.reset();
}

const CompiledFormula* LevelledList::_formula() const
{
    return attr_formula_for(_options.linear ? std::string_view("Default") : _state.attr_formula.get());
}

void LevelledList::_set_cost_label(std::size_t i)
{
    auto found = _cost_labels.find(i);
    if (found == _cost_labels.end() || !found->second)
        return;
    const LevelledEntry& entry = *(*_items)[i];
    const NumberResult cost = entry_cost(entry, _formula());
    const QString text = figure_with_unit(cost, _options.cost_label);
    if (found->second->text() != text)
        found->second->setText(text);
    found->second->setToolTip(cost.ok() ? QString() : qs(cost.error()));
}

void LevelledList::_bind_slot(std::size_t k)
{
    Slot& slot = _slots[k];
    const std::size_t i = _first + k;
    const LevelledEntryPtr& entry = (*_items)[i];
    set_elided_text(slot.name, qs(item_display_name(*entry)));
    _cost_labels[i] = slot.cost;
    _set_cost_label(i);
    if (slot.level->cell() != TextCellRef(entry->level))
        slot.level->set_cell(entry->level);
    if (slot.modifier->cell() != TextCellRef(entry->modifier))
        slot.modifier->set_cell(entry->modifier);
    if (slot.desc->cell() != TextCellRef(entry->desc))
        _rebind_text2(slot.desc, entry->desc);

    auto found = _costs.find(entry->name);
    std::vector<std::int64_t> costs;
    if (found != _costs.end() && !found->second.empty())
        costs = found->second;
    if (costs.size() > 1) {
        QStringList items = cost_texts(costs);
        const QString current = qs(entry->base_cost.text());
        // A base cost the table does not offer (an older file) stays shown as it is.
        if (!items.contains(current))
            items << current;
        slot.cost_lv_label->setText(
            tq("label_cost_lv", "Cost/Lv") + QLatin1Char(' ') + _options.cost_label + QLatin1Char(':'));
        set_choices(slot.cost_chooser, items);
        slot.cost_chooser->setCurrentIndex(static_cast<int>(items.indexOf(current)));
        slot.line3->show();
    } else {
        slot.line3->hide();
    }

    slot.bound = entry;
    slot.level_watch = entry->level.add_watcher([this, i] {
        _set_cost_label(i);
        _changed();
    });
    slot.modifier_watch = entry->modifier.add_watcher([this, i] {
        _set_cost_label(i);
        _changed();
    });
    slot.desc_watch = entry->desc.add_watcher([this] { _state._on_var(); });
}

void LevelledList::rebuild()
{
    const std::size_t total = _items->size();
    // After an undo, the page that holds the entry that came back.
    const std::optional<std::size_t> restored = _deleted.take_restored(*_items);
    if (restored)
        _first = page_start(*restored, total);
    const PageSpan page = page_span(_first, total);
    _first = page.first;
    const std::size_t n = page.rows;
    for (Slot& slot : _slots)
        _strip_traces(slot);
    while (_slots.size() < n)
        _make_row_slot();
    _cost_labels.clear();
    for (std::size_t k = 0; k < n; ++k) {
        _bind_slot(k);
        _slots[k].row->show();
    }
    for (std::size_t k = n; k < _slots.size(); ++k)
        _slots[k].row->hide();
    _shown = n;
    _pager->show_range(_first, n, total);
    if (restored)
        _reveal(*restored);
}

void LevelledList::_reveal(std::size_t position)
{
    if (position < _first || position >= _first + _shown)
        return;
    reveal_row_later(this, _slots[position - _first].row, _rows_region);
}

void LevelledList::_turn_page(int direction)
{
    _first = turn_page(_first, direction, _items->size());
    rebuild();
    // A new page is read from its first row.
    _rows_region->canvas()->verticalScrollBar()->setValue(0);
}

void LevelledList::_update_cost(std::size_t idx)
{
    if (idx >= _items->size())
        return;
    _set_cost_label(idx);
    _changed();
}

void LevelledList::_changed()
{
    _state._on_var();
    if (_options.extra_notify)
        _options.extra_notify();
}

void LevelledList::_move(std::size_t i, int direction)
{
    const std::size_t n = _items->size();
    if (i >= n || (direction < 0 && i == 0) || (direction > 0 && i + 1 >= n))
        return;
    LevelledEntryPtr entry = _items->erase(i);
    _items->insert(direction < 0 ? i - 1 : i + 1, std::move(entry));
    // The moved entry stays in sight, also when it crosses into the next or the
    // previous page.
    const std::size_t to = direction < 0 ? i - 1 : i + 1;
    _first = page_start(to, n);
    rebuild();
    _reveal(to);
    _changed();
}

void LevelledList::_delete(std::size_t i)
{
    if (i >= _items->size())
        return;
    _state.push_undo(_items, i, (*_items)[i]);
    _deleted.deleted((*_items)[i], i);
    _items->erase(i);
    rebuild();
    _changed();
}

void LevelledList::_choose_row_cost(std::size_t i, const QString& text)
{
    if (i >= _items->size())
        return;
    std::optional<std::int64_t> cost = parse_whole_number(text.toStdString());
    if (!cost)
        return;
    (*_items)[i]->base_cost = Number::integer(*cost);
    _update_cost(i);
}

}  // namespace zarn::editors
