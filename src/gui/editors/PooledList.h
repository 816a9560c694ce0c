#pragma once
// What the list editors (LevelledList, WeaponList) share: a scrolling list of pooled
// rows over one EntryList, one page of rows at a time, with moving, deleting and
// the add form's level, modifier and description.
//
// Rows live in a pool: the widgets of row k are made once (make_row), when the list
// first has k + 1 entries on a page, and re-bound to whatever entry stands at
// position first_shown() + k on every rebuild(); surplus rows are hidden, never
// destroyed. Each rebuild first drops the watchers the previous binding put on the
// entries' cells, so a cell carries one set of this editor's watchers. The base
// binds a row's level, modifier and description fields and watches the figures;
// the derived editor binds the rest (bind_row) and shows what a write changes.
//
// The editor follows its list: whatever adds, removes, moves or refills entries
// (this editor, an undo, a load) makes it rebuild. The character hears of every
// change from the list itself.
//
// The member functions are defined in PooledListImpl.h and instantiated once per
// editor, in the editor's own source file.

#include "editors/RowPager.h"
#include "formula/Number.h"
#include "model/EntryList.h"
#include "model/Subscription.h"

#include <QFrame>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zarn {
class FlatButton;
class GrowingText;
class IntSpinBox;
class ScrollRegion;
}  // namespace zarn

namespace zarn::editors {

// The part of a pooled row the base binds; an editor's row type derives from it.
struct PooledRow {
    QFrame* frame = nullptr;
    QString bg;  // rows alternate between two backgrounds
    QLabel* cost = nullptr;
    IntSpinBox* level = nullptr;
    IntSpinBox* modifier = nullptr;
    GrowingText* desc = nullptr;
    // The watchers the current binding put on the entry's cells.
    std::vector<Subscription> watches;
};

// The add form's level, modifier and description, taken by each new entry.
struct AddFormCells {
    ObservableText level{"1"};
    ObservableText modifier{"0"};
    ObservableText desc;
};

// An add form named `name` on the PANEL background; its layout is a grid of a label
// column, then the fields (add_form_grid).
QFrame* make_add_form(QWidget* parent, const QString& name);
QGridLayout* add_form_grid(QFrame* form);
// The form's description line at grid row `at`: its label and the growing field.
void place_form_desc(QGridLayout* grid, int at, QWidget* label, QWidget* field, int label_side);
// A button centred in its own line at grid row `at`.
void place_centred(QGridLayout* grid, int at, QWidget* button);

template <class Entry, class Row>
class PooledList : public QFrame {
public:
    using Items = EntryList<Entry>;
    using ItemsPtr = std::shared_ptr<Items>;
    using EntryPtr = std::shared_ptr<Entry>;

    // Re-binds the rows to the entries now in the list; after an undo, shows the
    // page that holds the entry that came back.
    void rebuild();

    // Rows made since construction (the pool's size) and rows shown now.
    std::size_t pool_size() const { return _rows.size(); }
    std::size_t shown_rows() const { return _shown; }
    // The position of the entry the first row shows.
    std::size_t first_shown() const { return _first; }
    const ItemsPtr& items() const { return _items; }

protected:
    // `prefix` starts the object names of the rows' parts ("row_" gives "row_up_0").
    PooledList(QWidget* parent, ItemsPtr items, QString prefix);
    ~PooledList() override;

    // Makes the widgets of row k (a child of rows_parent()), its level, modifier and
    // description fields included.
    virtual Row make_row(std::size_t k) = 0;
    // Shows the entry at position i in row k; the base has bound the fields already.
    virtual void bind_row(std::size_t k, std::size_t i) = 0;
    // Row k was hidden (the list has fewer entries on this page).
    virtual void row_hidden(std::size_t /*k*/) { }
    // After a write of the level or the modifier of the entry at position i.
    virtual void figures_written(std::size_t i) = 0;
    // Asked before the entry at i is deleted; false keeps it.
    virtual bool may_delete(const EntryPtr& /*entry*/) { return true; }
    // What the entry costs under the formula in force.
    virtual NumberResult cost_of(const Entry& entry) const = 0;
    // Deletes the entry at i through the deletion history, so that it can be
    // undone; false when the editor has no history (the entry is then deleted
    // without one).
    virtual bool delete_with_history(std::size_t /*i*/) { return false; }
    // Rebuilds now and whenever the list changes; the derived editor calls it once
    // it is built.
    void follow_items();

    // The scrolling rows below the add form, under `heading` and the pager; the
    // scrolling region is named `region_name`.
    void build_list_area(const QString& heading, const QString& region_name);
    QWidget* rows_parent() const { return _rows_parent; }

    // Makes row k's frame, named `frame_name`, in its background, with a column of
    // lines (`pad` pixels above and below, `spacing` between); returns the column
    // and its first line, already placed.
    struct RowStart {
        QVBoxLayout* lines;
        QHBoxLayout* first;
    };
    RowStart start_row(Row& row, std::size_t k, const QString& frame_name, int pad, int spacing);
    // The parts every row has, named with the prefix and the row's number.
    QString part_name(const char* part, std::size_t k) const;
    void add_move_buttons(QHBoxLayout* line, QWidget* row, std::size_t k);
    // Pushes the rest of the line to its end and places the delete button there.
    void add_delete_button(QHBoxLayout* line, QWidget* row, std::size_t k);
    // A label for one of the row's figures (its cost, a weapon's damage) in `colour`,
    // `chars` characters wide with `side` pixels at each side, placed in `line`.
    QLabel* add_figure(QHBoxLayout* line, const Row& row, const char* part, std::size_t k,
        const QString& colour, int side, int chars);
    // Makes the row's level (1 to 20) and modifier boxes, unbound, and places each
    // in `line` after its label.
    void add_level_and_modifier(
        QHBoxLayout* line, Row& row, std::size_t k, QWidget* level_label, QWidget* modifier_label);
    // The row's description field, unbound.
    GrowingText* make_desc(QWidget* row, std::size_t k);

    Row& slot(std::size_t k) { return _rows[k]; }
    // The row that shows position i, if it is on the shown page.
    std::optional<std::size_t> row_of(std::size_t i) const;
    // Shows the cost of the entry at position i, followed by `unit`, in its row's
    // cost label (why it fails in the tool tip); nothing when i is not shown.
    void show_cost(std::size_t i, const QString& unit);
    // Keeps `on_write` on a cell of the entry bound to row k until the next rebuild.
    template <class Cell>
    void watch(std::size_t k, Cell& cell, std::function<void()> on_write)
    {
        _rows[k].watches.push_back(subscribe(cell, std::move(on_write)));
    }

    AddFormCells& form() { return _form; }
    // Appends an entry made from the form, empties the form's cells and shows the
    // new entry's page.
    void add_from_form(EntryPtr entry);
    void move_entry(std::size_t i, int direction);
    void delete_entry(std::size_t i);

private:
    void _bind(std::size_t k);
    void _turn_page(int direction);
    // Scrolls the row of that position into view when it is on the shown page.
    void _reveal(std::size_t position);

    ItemsPtr _items;
    QString _prefix;
    AddFormCells _form;
    std::vector<Row> _rows;
    std::size_t _first = 0;
    std::size_t _shown = 0;
    QWidget* _rows_parent = nullptr;
    QVBoxLayout* _rows_layout = nullptr;
    RowPager* _pager = nullptr;
    ScrollRegion* _rows_region = nullptr;
    DeletedEntries<Entry> _deleted;
    Subscription _items_watch;
};

}  // namespace zarn::editors
