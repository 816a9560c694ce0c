/*
 * An editable list of levelled entries for one character, built on PooledList, where a fixed set
 * of row widgets is rebound to entries by index. The constructor maps each option element's key to
 * its shown name and its cost table, then builds the title, the add form and the row area. The add
 * form stages a name, level, modifier, cost and description, and _add hands a new entry to
 * add_from_form. Rows are made once per slot and rebound by bind_row, which shows a cost-per-level
 * chooser only for keys with several costs. Unless the list is linear, it is rebuilt whenever the
 * character's attribute formula changes.
 */
#include "editors/LevelledList.h"

#include "ui/Dialogs.h"
#include "editors/EditorWidgets.h"
#include "editors/PooledListImpl.h"
#include "history/DeleteEntryCommand.h"
#include "history/DeletionHistory.h"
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
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace zarn::editors {

// Explicit instantiation of the pooled list for this entry and row type, so the template's member
// definitions from PooledListImpl.h are compiled in this file.
template class PooledList<LevelledEntry, LevelledRow>;

namespace {

using look::courier;
using look::georgia;
using look::tq;

// The two keys for which _add asks for a custom name before adding.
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

LevelledList::LevelledList(QWidget* parent, CharacterState& state, LevelledEntriesPtr items,
    LevelledListOptions options, DeletionHistory* history)
    : PooledList(parent, std::move(items), QStringLiteral("row_")),
      _state(state),
      _options(std::move(options)),
      _history(history)
{
    const ColourRoles& c = colours();
    _accent = _options.accent_color.isEmpty() ? c.ACCENT2 : _options.accent_color;
    if (_options.title_color.isEmpty())
        _options.title_color = c.ACCENT;
    paint(this, c.BG);

    // Each element fills three maps: its cost table, shown name to key (used when a chooser
    // reports a text), and key to shown name. Two keys with the same shown name leave only the
    // later key in _name_to_key.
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
    build_list_area(tq("label_added", "Added"), QStringLiteral("rows_region"));

    if (!_options.name_list.empty()) {
        // The first element fills the form; if it is a separator, _choose_name moves on to the
        // first priced element.
        _choose_name(_key_to_name[_options.name_list.front().key]);
    } else {
        // Nothing to choose: the form stays empty and "+ Add" does nothing.
        _add_button->setEnabled(false);
    }
    // The rows are priced with the character's attribute formula unless linear.
    if (!_options.linear)
        _formula_watch = subscribe(_state.attr_formula, [this] { rebuild(); });
    follow_items();
}

void LevelledList::_build_title()
{
    // Without a title, neither a label nor its space is added.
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
    QFrame* form = make_add_form(this, QStringLiteral("add_form"));
    QGridLayout* grid = add_form_grid(form);

    auto form_label = [&](const char* key, const char* fallback) {
        QLabel* label = mk_label(form, tq(key, fallback), c.TEXT_DIM, c.PANEL, georgia(9));
        label->setContentsMargins(8, 0, 8, 2);
        return label;
    };

    QLabel* name_label = form_label("label_name_add", "Name:");
    grid->addWidget(name_label, 0, 0);
    _name_chooser = mk_chooser(form, 24, georgia(9));
    _name_chooser->setObjectName(QStringLiteral("name_chooser"));
    name_label->setBuddy(_name_chooser);  // each label names its control for assistive technology
    for (const CostedEntry& element : _options.name_list) {
        _name_chooser->addItem(qs(_key_to_name[element.key]));
        // The separator row cannot be picked (arrow keys pass over it); it reads as a
        // heading of the rows below it.
        if (element.costs.empty())
            mark_heading_row(_name_chooser, _name_chooser->count() - 1);
    }
    // activated is emitted only on a user's choice, not when the code sets the index; the item's
    // text is passed on and _choose_name maps it back to a key.
    connect(_name_chooser, &QComboBox::activated, this,
        [this](int index) { _choose_name(_name_chooser->itemText(index).toStdString()); });
    auto* name_holder = new QHBoxLayout;
    name_holder->setContentsMargins(4, 0, 4, 2);
    name_holder->addWidget(_name_chooser, 1);
    grid->addLayout(name_holder, 0, 1, 1, 5);

    QLabel* level_label = form_label("label_level_add", "Level:");
    grid->addWidget(level_label, 1, 0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 0, 4, 2);
    line->setSpacing(0);
    // The level spin box runs from 1 to 20 and the modifier from -99 to 99.
    IntSpinBox* level = mk_int_spinbox(form, this->form().level, 4, courier(10), 1, 20);
    level->setObjectName(QStringLiteral("form_level"));
    level_label->setBuddy(level);
    line->addWidget(level);
    QLabel* mod_label =
        mk_label(form, tq("label_modifier_add", "Modifier:"), c.TEXT_DIM, c.PANEL, georgia(9));
    mod_label->setContentsMargins(8, 0, 4, 0);
    line->addWidget(mod_label);
    IntSpinBox* modifier = mk_int_spinbox(form, this->form().modifier, 4, courier(10), -99, 99);
    modifier->setObjectName(QStringLiteral("form_modifier"));
    mod_label->setBuddy(modifier);
    line->addWidget(modifier);
    _form_cost_label =
        mk_label(form, tq("label_cost_lv", "Cost/Lv") + QLatin1Char(':'), c.TEXT_DIM, c.PANEL, georgia(9));
    _form_cost_label->setContentsMargins(8, 0, 4, 0);
    line->addWidget(_form_cost_label);
    _form_cost_chooser = mk_chooser(form, 4, georgia(9));
    _form_cost_chooser->setObjectName(QStringLiteral("form_cost_chooser"));
    _form_cost_label->setBuddy(_form_cost_chooser);
    // _chosen_cost keeps the chosen text; _add parses it back into a number.
    connect(_form_cost_chooser, &QComboBox::activated, this,
        [this](int index) { _chosen_cost = _form_cost_chooser->itemText(index).toStdString(); });
    line->addWidget(_form_cost_chooser);
    line->addStretch(1);
    grid->addLayout(line, 1, 1, 1, 5);

    _form_desc_field = mk_text2(form, this->form().desc, 36, courier(10));
    _form_desc_field->setObjectName(QStringLiteral("form_desc"));
    _form_desc_field->setTabChangesFocus(true);  // Tab goes on to "+ Add"
    QLabel* desc_label = form_label("label_desc", "Desc:");
    desc_label->setBuddy(_form_desc_field);
    place_form_desc(grid, 2, desc_label, _form_desc_field, 8);

    _add_button = mk_btn(form, tq("btn_add", "+ Add"), [this] { _add(); });
    _add_button->setObjectName(QStringLiteral("add_button"));
    place_centred(grid, 3, _add_button);

    layout()->addWidget(form);
}

// A key missing from the table and a separator's empty table both count as a single cost of 1, so
// callers always get at least one cost.
std::vector<std::int64_t> LevelledList::_costs_of(const std::string& key) const
{
    auto found = _costs.find(key);
    if (found == _costs.end() || found->second.empty())
        return {1};
    return found->second;
}

// The shown name is taken by value because the separator case rewrites it. A name not found in
// _name_to_key is used as the key itself.
void LevelledList::_choose_name(std::string shown)
{
    auto mapped = _name_to_key.find(shown);
    std::string key = mapped != _name_to_key.end() ? mapped->second : shown;
    auto found = _costs.find(key);
    // For example, choosing a separator row selects the first element of name_list with costs and
    // moves the chooser to its name.
    if (found != _costs.end() && found->second.empty()) {
        // The separator row: the first priced element stands in for it.
        for (const CostedEntry& element : _options.name_list) {
            if (!element.costs.empty()) {
                key = element.key;
                break;
            }
        }
        shown = _key_to_name[key];
    }
    _chosen_key = key;
    const int index = _name_chooser->findText(qs(shown));
    // The chooser is moved only when its index differs, with signals blocked so the change does
    // not call back into this method.
    if (index >= 0 && index != _name_chooser->currentIndex()) {
        QSignalBlocker block(_name_chooser);
        _name_chooser->setCurrentIndex(index);
    }

    // For costs {2, 3, 5} the cost chooser shows "2", "3" and "5" with "2" chosen; with one cost
    // it is hidden and its old items stay unused.
    const std::vector<std::int64_t> costs = _costs_of(key);
    const bool several = costs.size() > 1;
    if (several) {
        set_choices(_form_cost_chooser, cost_texts(costs));
        _form_cost_chooser->setCurrentIndex(0);
    }
    _chosen_cost = std::to_string(costs.front());
    _form_cost_label->setVisible(several);
    _form_cost_chooser->setVisible(several);
}

void LevelledList::_add()
{
    const std::string key = _chosen_key;
    auto found = _costs.find(key);
    // The key is empty only when nothing was ever chosen, that is with an empty name list.
    if (key.empty() || (found != _costs.end() && found->second.empty()))
        return;  // the separator row is never added
    const std::vector<std::int64_t> costs = _costs_of(key);
    std::int64_t base = costs.front();
    // With a single cost the table's value is used and the chooser text ignored; with several, a
    // text that does not parse leaves the first cost.
    if (costs.size() > 1) {
        // What the chooser shows; it offers only whole numbers.
        if (std::optional<std::int64_t> chosen = parse_whole_number(_chosen_cost))
            base = *chosen;
    }

    std::string custom;
    if (key == UNIQUE_ATTRIBUTE || key == UNIQUE_DEFECT) {
        const QString shown = qs(display_name(key));
        QString message = tq("prompt_unique_name", "Enter a name for this {name}:");
        message.replace(QStringLiteral("{name}"), shown);
        const std::optional<QString> answer = dialogs().ask_text(window(), shown, message, shown);
        // Cancelling the prompt or giving an empty name adds nothing.
        if (!answer || answer->isEmpty())
            return;
        custom = answer->toStdString();
    }

    // The entry holds the key, the base cost as an integer Number and the custom name, which is
    // empty for every other key.
    add_from_form(std::make_shared<LevelledEntry>(key, Number::integer(base), custom));
}

LevelledRow LevelledList::make_row(std::size_t k)
{
    const ColourRoles& c = colours();
    LevelledRow row;
    auto [lines, line1] = start_row(row, k, QStringLiteral("row_%1").arg(k), 3, 0);
    const QString& bg = row.bg;
    row.name = mk_label(row.frame, {}, c.TEXT, bg, georgia(9, true));
    row.name->setObjectName(part_name("name", k));
    row.name->setContentsMargins(6, 0, 6, 0);
    // The name label's width is fixed, so set_elided_text in bind_row cuts names longer than 22
    // characters.
    set_width_chars(row.name, 22);
    line1->addWidget(row.name);
    add_move_buttons(line1, row.frame, k);
    QLabel* lv = mk_label(row.frame, tq("label_lv_short", "Lv:"), c.TEXT_DIM, bg, georgia(8));
    lv->setContentsMargins(4, 0, 2, 0);
    QLabel* mod = mk_label(row.frame, tq("label_mod_short", "Mod:"), c.TEXT_DIM, bg, georgia(8));
    mod->setContentsMargins(6, 0, 2, 0);
    add_level_and_modifier(line1, row, k, lv, mod);
    row.cost = add_figure(line1, row, "cost", k, _accent, 8, 14);
    add_delete_button(line1, row.frame, k);
    line1->addSpacing(6);

    auto* line2 = new QHBoxLayout;
    line2->setContentsMargins(0, 0, 0, 0);
    line2->setSpacing(0);
    QLabel* desc = mk_label(row.frame, tq("label_desc", "Desc:"), c.TEXT_DIM, bg, georgia(8));
    desc->setContentsMargins(6, 0, 2, 0);
    line2->addWidget(desc, 0, Qt::AlignTop);
    row.desc = make_desc(row.frame, k);
    desc->setBuddy(row.desc);
    line2->addSpacing(2);
    line2->addWidget(row.desc, 1);
    line2->addSpacing(2);
    lines->addLayout(line2);

    // The third line, the choice of a cost per level, is made when an entry first
    // needs it (add_cost_line): most entries have one cost.
    return row;
}

// Built once per slot, the first time bind_row binds to that slot an entry with several costs;
// after that it is only shown or hidden.
void LevelledList::add_cost_line(std::size_t k)
{
    const ColourRoles& c = colours();
    LevelledRow& row = slot(k);
    row.line3 = new QWidget(row.frame);
    auto* line3 = new QHBoxLayout(row.line3);
    line3->setContentsMargins(8, 0, 0, 0);
    line3->setSpacing(0);
    row.cost_lv_label = mk_label(row.line3, {}, c.TEXT_DIM, row.bg, georgia(8));
    line3->addWidget(row.cost_lv_label);
    row.cost_chooser = mk_chooser(row.line3, 3, georgia(8));
    row.cost_chooser->setObjectName(part_name("cost_chooser", k));
    connect(row.cost_chooser, &QComboBox::activated, this,
        [this, k](int index) { _choose_row_cost(first_shown() + k, slot(k).cost_chooser->itemText(index)); });
    line3->addSpacing(4);
    line3->addWidget(row.cost_chooser);
    line3->addStretch(1);
    // The row's last line, below its description.
    static_cast<QBoxLayout*>(row.frame->layout())->addWidget(row.line3);
}

const CompiledFormula* LevelledList::_formula() const
{
    // Linear lists are priced with the formula named "Default", the others with the character's
    // current attribute formula.
    return attr_formula_for(_options.linear ? std::string_view("Default") : _state.attr_formula.get());
}

NumberResult LevelledList::cost_of(const LevelledEntry& entry) const
{
    return entry_cost(entry, _formula());
}

// Rebinds slot k to entry i: the name is cut to fit, the cost is shown, and the cost line is shown
// only when the entry's key has more than one cost.
void LevelledList::bind_row(std::size_t k, std::size_t i)
{
    LevelledRow& row = slot(k);
    const LevelledEntry& entry = *(*items())[i];
    set_elided_text(row.name, qs(item_display_name(entry)));
    show_cost(i, _options.cost_label);

    auto found = _costs.find(entry.name);
    std::vector<std::int64_t> costs;
    if (found != _costs.end() && !found->second.empty())
        costs = found->second;
    if (costs.size() > 1) {
        QStringList choices = cost_texts(costs);
        // For example costs {2, 4} and an entry with base cost 3 give the choices "2", "4" and
        // "3", with "3" selected.
        const QString current = qs(entry.base_cost.text());
        // A base cost the table does not offer (an older file) stays shown as it is.
        if (!choices.contains(current))
            choices << current;
        if (!row.line3)
            add_cost_line(k);
        row.cost_lv_label->setText(
            tq("label_cost_lv", "Cost/Lv") + QLatin1Char(' ') + _options.cost_label + QLatin1Char(':'));
        set_choices(row.cost_chooser, choices);
        // indexOf always finds the current cost here, since it was appended when missing.
        row.cost_chooser->setCurrentIndex(static_cast<int>(choices.indexOf(current)));
        row.line3->show();
    } else if (row.line3) {
        // Hidden rather than destroyed, so the slot can show it again for another entry.
        row.line3->hide();
    }
}

void LevelledList::figures_written(std::size_t i)
{
    show_cost(i, _options.cost_label);
}

void LevelledList::update_cost(std::size_t idx)
{
    // The index is checked against the item count, since the entry may no longer exist.
    if (idx >= items()->size())
        return;
    figures_written(idx);
}

bool LevelledList::delete_with_history(std::size_t i)
{
    // Without a history this returns false and deletes nothing; otherwise the deletion is pushed
    // onto the history as a command.
    if (!_history)
        return false;
    _history->push(new DeleteEntryCommand(_state, items(), i));
    return true;
}

void LevelledList::_choose_row_cost(std::size_t i, const QString& text)
{
    if (i >= items()->size())
        return;
    // Text that is not a whole number leaves the entry unchanged; otherwise the cost is written
    // into the entry, its row is repriced, and the list reports the change through entry_changed.
    std::optional<std::int64_t> cost = parse_whole_number(text.toStdString());
    if (!cost)
        return;
    (*items())[i]->base_cost = Number::integer(*cost);
    update_cost(i);
    items()->entry_changed();
}

}  // namespace zarn::editors
