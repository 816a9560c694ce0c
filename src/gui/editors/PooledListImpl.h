/*
 * Defines the PooledList members. build_list_area makes the heading, the pager and the scrolling
 * region whose layout holds the rows. The derived make_row uses the row helpers (start_row,
 * add_figure and the rest). rebuild computes the page, grows the pool, binds the shown rows and
 * hides the surplus. Adding, moving and deleting change the list and set _first first, so the
 * rebuild the list then causes shows the right page. build_list_area must run before the first
 * rebuild, since rebuild uses its layout and pager, and follow_items must run after both.
 */
#pragma once
// The member functions of PooledList, for the source files that instantiate it (one
// per editor: `template class PooledList<Entry, Row>;`).

#include "editors/EditorWidgets.h"
#include "editors/PooledList.h"
#include "ui/Look.h"
#include "ui/WidgetKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zarn::editors {

template <class Entry, class Row>
PooledList<Entry, Row>::PooledList(QWidget* parent, ItemsPtr items, QString prefix)
    : QFrame(parent), _items(std::move(items)), _prefix(std::move(prefix))
{
}

template <class Entry, class Row>
PooledList<Entry, Row>::~PooledList()
{
    // The entries outlive the editor; they must not call back into it.
    _items_watch.reset();
    for (Row& row : _rows)
        row.watches.clear();
}

template <class Entry, class Row>
void PooledList<Entry, Row>::follow_items()
{
    // The subscription is made before the first rebuild, so every later change of the list is
    // seen.
    _items_watch = subscribe(*_items, [this] { rebuild(); });
    rebuild();
}

template <class Entry, class Row>
void PooledList<Entry, Row>::build_list_area(const QString& heading_text, const QString& region_name)
{
    const ColourRoles& c = colours();
    auto* area = new QFrame(this);
    paint(area, c.PANEL);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* heading = mk_label(area, heading_text, c.TEXT_DIM, c.PANEL, look::georgia(9, false, true));
    heading->setContentsMargins(6, 2, 6, 2);
    _pager = new RowPager(area, c.PANEL);
    // Connected with this editor as the context, so the connection ends when the editor goes.
    QObject::connect(_pager, &RowPager::turn, this, [this](int direction) { _turn_page(direction); });
    column->addLayout(spread_row(heading, _pager));
    auto [outer, inner] = scrollable(area, c.PANEL);
    outer->setObjectName(region_name);
    _rows_region = outer;
    column->addWidget(outer, 1);
    _rows_parent = inner;
    _rows_layout = new QVBoxLayout(inner);
    // Each row spans the width with 4 px at the sides and 1 px above and below.
    _rows_layout->setContentsMargins(4, 1, 4, 1);
    _rows_layout->setSpacing(2);
    _rows_layout->addStretch(1);

    // The derived editor must have given this frame a QVBoxLayout before calling.
    auto* holder = qobject_cast<QVBoxLayout*>(layout());
    holder->addSpacing(4);
    holder->addWidget(area, 1);
    holder->addSpacing(4);
}

template <class Entry, class Row>
typename PooledList<Entry, Row>::RowStart PooledList<Entry, Row>::start_row(
    Row& row, std::size_t k, const QString& frame_name, int pad, int spacing)
{
    const ColourRoles& c = colours();
    // Even rows get BG and odd rows ROW_ALT. Row k always shows page position k, so the stripes
    // alternate on every page.
    row.bg = (k % 2 == 0) ? c.BG : c.ROW_ALT;
    row.frame = new QFrame(_rows_parent);
    row.frame->setObjectName(frame_name);
    paint(row.frame, row.bg);
    auto* lines = new QVBoxLayout(row.frame);
    lines->setContentsMargins(0, pad, 0, pad);
    lines->setSpacing(spacing);
    auto* first = new QHBoxLayout;
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(0);
    lines->addLayout(first);
    return {lines, first};
}

template <class Entry, class Row>
QString PooledList<Entry, Row>::part_name(const char* part, std::size_t k) const
{
    // For example, prefix "row_", part "up" and k 3 give "row_up_3".
    return _prefix + QLatin1String(part) + QLatin1Char('_') + QString::number(k);
}

template <class Entry, class Row>
void PooledList<Entry, Row>::add_move_buttons(QHBoxLayout* line, QWidget* row, std::size_t k)
{
    const BtnOptions options{.bg = colours().CARD, .small = true};
    FlatButton* up = mk_btn(
        row, QStringLiteral("▲"), [this, k] { move_entry(_first + k, -1); }, options);
    up->setObjectName(part_name("up", k));
    line->addSpacing(1);
    line->addWidget(up);
    FlatButton* down = mk_btn(
        row, QStringLiteral("▼"), [this, k] { move_entry(_first + k, +1); }, options);
    down->setObjectName(part_name("down", k));
    line->addSpacing(2);
    line->addWidget(down);
    line->addSpacing(4);
}

template <class Entry, class Row>
void PooledList<Entry, Row>::add_delete_button(QHBoxLayout* line, QWidget* row, std::size_t k)
{
    FlatButton* del = mk_btn(row, QStringLiteral("✕"), [this, k] { delete_entry(_first + k); },
        {.bg = colours().RED_C, .small = true});
    del->setObjectName(part_name("delete", k));
    line->addStretch(1);
    line->addWidget(del);
}

template <class Entry, class Row>
QLabel* PooledList<Entry, Row>::add_figure(QHBoxLayout* line, const Row& row, const char* part, std::size_t k,
    const QString& colour, int side, int chars)
{
    QLabel* figure = mk_label(row.frame, {}, colour, row.bg, look::courier(8));
    figure->setObjectName(part_name(part, k));
    figure->setContentsMargins(side, 0, side, 0);
    set_width_chars(figure, chars);
    line->addWidget(figure);
    return figure;
}

template <class Entry, class Row>
void PooledList<Entry, Row>::add_level_and_modifier(
    QHBoxLayout* line, Row& row, std::size_t k, QWidget* level_label, QWidget* modifier_label)
{
    const QFont font = look::courier(8);
    // Both boxes start without a cell; _bind gives them the entry's cells. Level runs from 1 to 20
    // and the modifier from -99 to 99, each 4 characters wide.
    row.level = mk_int_spinbox(row.frame, TextCellRef(), 4, font, 1, 20);
    row.level->setObjectName(part_name("level", k));
    row.modifier = mk_int_spinbox(row.frame, TextCellRef(), 4, font, -99, 99);
    row.modifier->setObjectName(part_name("modifier", k));
    for (auto [label, box] :
        {std::pair<QWidget*, QWidget*>{level_label, row.level}, {modifier_label, row.modifier}}) {
        // The label beside a spin box names it for assistive technology.
        if (auto* text = qobject_cast<QLabel*>(label))
            text->setBuddy(box);
        line->addWidget(label);
        line->addSpacing(2);
        line->addWidget(box);
        line->addSpacing(2);
    }
}

template <class Entry, class Row>
GrowingText* PooledList<Entry, Row>::make_desc(QWidget* row, std::size_t k)
{
    GrowingText* desc = mk_text2(row, TextCellRef(), 36, look::courier(8));
    desc->setObjectName(part_name("desc", k));
    // Tab moves the focus instead of typing a tab into the description.
    desc->setTabChangesFocus(true);
    return desc;
}

template <class Entry, class Row>
std::optional<std::size_t> PooledList<Entry, Row>::row_of(std::size_t i) const
{
    // For example, with _first 20 and _shown 5, positions 20 to 24 give rows 0 to 4, and position
    // 25 gives nothing.
    if (i < _first || i >= _first + _shown)
        return std::nullopt;
    return i - _first;
}

template <class Entry, class Row>
void PooledList<Entry, Row>::show_cost(std::size_t i, const QString& unit)
{
    const std::optional<std::size_t> k = row_of(i);
    if (!k)
        return;
    QLabel* label = _rows[*k].cost;
    const NumberResult cost = cost_of(*(*_items)[i]);
    const QString text = figure_with_unit(cost, unit);
    // The text is set only when it differs.
    if (label->text() != text)
        label->setText(text);
    // The tool tip is emptied again once the cost computes.
    label->setToolTip(cost.ok() ? QString() : qs(cost.error()));
}

template <class Entry, class Row>
void PooledList<Entry, Row>::_bind(std::size_t k)
{
    Row& row = _rows[k];
    const std::size_t i = _first + k;
    Entry& entry = *(*_items)[i];
    // Each field is rebound only when it shows a different cell, so a row that keeps its entry
    // keeps its field bindings.
    if (row.level->cell() != TextCellRef(entry.level))
        row.level->set_cell(entry.level);
    if (row.modifier->cell() != TextCellRef(entry.modifier))
        row.modifier->set_cell(entry.modifier);
    if (row.desc->cell() != TextCellRef(entry.desc))
        _rebind_text2(row.desc, entry.desc);
    bind_row(k, i);
    // Added after the fields' own watchers and the list's, so these run first: the
    // row shows its new figures before the character refreshes its totals.
    watch(k, entry.level, [this, i] { figures_written(i); });
    // Both watchers keep the position i. rebuild drops them, so the position holds for as long as
    // they live.
    watch(k, entry.modifier, [this, i] { figures_written(i); });
}

template <class Entry, class Row>
void PooledList<Entry, Row>::rebuild()
{
    const std::size_t total = _items->size();
    // When an undo has brought an entry back, _first moves to the page that holds its position.
    const std::optional<std::size_t> restored = _deleted.take_restored(*_items);
    if (restored)
        _first = page_start(*restored, total);
    const PageSpan page = page_span(_first, total);
    // page_span may move _first, for example when entries were removed from the end of the list.
    _first = page.first;
    for (Row& row : _rows)
        row.watches.clear();
    // The pool only grows; a row made for a longer page stays, hidden, when later pages are
    // shorter.
    while (_rows.size() < page.rows) {
        const std::size_t k = _rows.size();
        Row row = make_row(k);
        // Rows stand in position order above the closing stretch.
        _rows_layout->insertWidget(static_cast<int>(k), row.frame);
        _rows.push_back(std::move(row));
    }
    _shown = page.rows;
    for (std::size_t k = 0; k < _shown; ++k) {
        _bind(k);
        _rows[k].frame->show();
    }
    for (std::size_t k = _shown; k < _rows.size(); ++k) {
        _rows[k].frame->hide();
        // Lets the derived editor react to the row being hidden.
        row_hidden(k);
    }
    // Tells the pager the first position, the number of shown rows and the total.
    _pager->show_range(_first, _shown, total);
    if (restored)
        _reveal(*restored);
}

template <class Entry, class Row>
void PooledList<Entry, Row>::_reveal(std::size_t position)
{
    if (const std::optional<std::size_t> k = row_of(position))
        reveal_row_later(this, _rows[*k].frame, _rows_region);
}

template <class Entry, class Row>
void PooledList<Entry, Row>::_turn_page(int direction)
{
    // turn_page gives the new first position from the current one, the direction and the list's
    // size.
    _first = turn_page(_first, direction, _items->size());
    rebuild();
    // A new page is read from its first row.
    _rows_region->canvas()->verticalScrollBar()->setValue(0);
}

template <class Entry, class Row>
void PooledList<Entry, Row>::add_from_form(EntryPtr entry)
{
    // The entry takes the form's values before it enters the list. The form then goes back to
    // level "1", modifier "0" and an empty description.
    entry->level.set(_form.level.get());
    entry->modifier.set(_form.modifier.get());
    entry->desc.set(_form.desc.get());
    _form.desc.set({});
    _form.level.set("1");
    _form.modifier.set("0");
    const std::size_t at = _items->size();
    // The page that will hold position at once the list has at + 1 entries. The push_back below
    // then rebuilds onto that page.
    _first = page_start(at, at + 1);  // where the new row will be
    _items->push_back(std::move(entry));
}

template <class Entry, class Row>
void PooledList<Entry, Row>::move_entry(std::size_t i, int direction)
{
    const std::size_t n = _items->size();
    // Nothing happens for a position past the end, for the first entry moving up or for the last
    // moving down. For example, with n 3, i 2 and direction +1 the call returns.
    if (i >= n || (direction < 0 && i == 0) || (direction > 0 && i + 1 >= n))
        return;
    const std::size_t to = direction < 0 ? i - 1 : i + 1;
    // The moved entry stays in sight, also when it crosses into the next or the
    // previous page.
    _first = page_start(to, n);
    _items->move(i, to);
    // Runs after the move, so it looks for the row on the page set above.
    _reveal(to);
}

template <class Entry, class Row>
void PooledList<Entry, Row>::delete_entry(std::size_t i)
{
    if (i >= _items->size())
        return;
    const EntryPtr entry = (*_items)[i];
    if (!may_delete(entry))
        return;
    // The entry and its position are recorded before removal, so that a later rebuild can find
    // where an undone deletion came back.
    _deleted.deleted(entry, i);
    if (!delete_with_history(i))
        (void)_items->erase(i);
}

}  // namespace zarn::editors
