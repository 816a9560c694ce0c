#pragma once
// The editor of one list of levelled entries (attributes or defects of a character
// or of a mecha): a title, an add form that picks an entry from a name table, and a
// scrolling list with one row per entry (name, move up/down, level, modifier, cost,
// delete, description and, for entries with several per-level costs, a cost chooser).
//
// Rows live in a slot pool: the widgets of row k are made once, when the list first
// has k + 1 entries, and re-bound to whatever entry stands at position k on every
// rebuild(); surplus rows are hidden, never destroyed. A list longer than one page
// (ROWS_PER_PAGE) shows one page of rows at a time with a pager: row k then shows
// the entry at first_shown() + k. Each rebuild first removes the
// watchers the previous binding put on the entries' cells, so a cell carries one set
// of this editor's watchers. A keystroke in a row's level or modifier field re-prices
// that row only and then lets the character refresh its totals.
//
// Every change marks the character unsaved and refreshes it through its _on_var(),
// which looks up the character's change callback at the time of the call; an
// editor given `extra_notify` (the mecha editor) calls it afterwards as well.

#include "editors/RowPager.h"
#include "model/EntryList.h"
#include "model/Observable.h"
#include "rules/RuleTables.h"

#include <QFrame>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace zarn {
class CharacterState;
class FlatButton;
class GrowingText;
class IntSpinBox;
class ScrollRegion;
class CompiledFormula;
}  // namespace zarn

namespace zarn::editors {

class RowPager;

struct LevelledListOptions {
    QString title{};  // empty: no title line
    std::vector<CostedEntry> name_list{};  // (key, costs); empty costs: the separator row
    QString cost_label = QStringLiteral("CP");
    QString accent_color{};  // row costs; empty: ACCENT2
    bool linear = false;  // price with "Default" whatever the character's formula
    QString title_color{};  // empty: ACCENT
    std::function<void()> extra_notify{};  // called after the character's refresh
};

class LevelledList : public QFrame {
    Q_OBJECT
public:
    LevelledList(QWidget* parent, CharacterState& state, LevelledListPtr items, LevelledListOptions options);
    ~LevelledList() override;

    // Re-binds the rows to the entries now in the list.
    void rebuild();
    // Re-prices row idx and signals the change; nothing for a position past the end.
    void _update_cost(std::size_t idx);

    // Rows made since construction (the pool's size) and rows shown now.
    std::size_t pool_size() const { return _slots.size(); }
    std::size_t shown_rows() const { return _shown; }
    // The position of the entry the first row shows.
    std::size_t first_shown() const { return _first; }
    const LevelledListPtr& items() const { return _items; }

private:
    struct Slot {
        QFrame* row = nullptr;
        QLabel* name = nullptr;
        IntSpinBox* level = nullptr;
        IntSpinBox* modifier = nullptr;
        QLabel* cost = nullptr;
        GrowingText* desc = nullptr;
        QWidget* line3 = nullptr;
        QLabel* cost_lv_label = nullptr;
        QComboBox* cost_chooser = nullptr;
        // The entry bound now and the watchers this editor put on its cells.
        std::weak_ptr<LevelledEntry> bound;
        WatchHandle level_watch = 0;
        WatchHandle modifier_watch = 0;
        WatchHandle desc_watch = 0;
    };

    void _build_title();
    void _build_add_form();
    void _build_list_area();
    void _choose_name();
    std::vector<std::int64_t> _costs_of(const std::string& key) const;
    void _add();
    void _make_row_slot();
    void _bind_slot(std::size_t k);
    void _strip_traces(Slot& slot);
    void _set_cost_label(std::size_t i);
    void _move(std::size_t i, int direction);
    void _delete(std::size_t i);
    void _choose_row_cost(std::size_t i, const QString& text);
    void _changed();
    void _turn_page(int direction);
    // Scrolls the row of that position into view when it is on the shown page.
    void _reveal(std::size_t position);
    const CompiledFormula* _formula() const;

    CharacterState& _state;
    LevelledListPtr _items;
    LevelledListOptions _options;
    QString _accent;

    std::unordered_map<std::string, std::vector<std::int64_t>> _costs;
    std::unordered_map<std::string, std::string> _name_to_key;
    std::unordered_map<std::string, std::string> _key_to_name;

    // Add form.
    ObservableText _chosen_key;
    ObservableText _chosen_name;
    ObservableText _chosen_cost;
    ObservableText _form_level{"1"};
    ObservableText _form_modifier{"0"};
    ObservableText _form_desc;
    QComboBox* _name_chooser = nullptr;
    QLabel* _form_cost_label = nullptr;
    QComboBox* _form_cost_chooser = nullptr;
    GrowingText* _form_desc_field = nullptr;
    FlatButton* _add_button = nullptr;

    QVBoxLayout* _rows_layout = nullptr;
    QWidget* _rows_parent = nullptr;
    std::vector<Slot> _slots;
    std::unordered_map<std::size_t, QLabel*> _cost_labels;
    std::size_t _shown = 0;
    std::size_t _first = 0;
    RowPager* _pager = nullptr;
    ScrollRegion* _rows_region = nullptr;
    DeletedEntries<LevelledEntry> _deleted;
};

}  // namespace zarn::editors
