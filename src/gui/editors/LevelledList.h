#pragma once
// The editor of one list of levelled entries (attributes or defects of a character
// or of a mecha): a title, an add form that picks an entry from a name table, and a
// scrolling list with one row per entry (name, move up/down, level, modifier, cost,
// delete, description and, for entries with several per-level costs, a cost chooser).
//
// Rows are pooled and paged as PooledList describes. A keystroke in a row's level or
// modifier field re-prices that row only; the character hears of every change from
// its list and refreshes its totals. Rows priced with the character's attribute
// formula are re-priced when it changes. Deleted entries go onto the character's
// deletion history, when the editor is given one.

#include "editors/PooledList.h"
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
class QWidget;

namespace zarn {
class CharacterState;
class CompiledFormula;
class DeletionHistory;
}  // namespace zarn

namespace zarn::editors {

struct LevelledListOptions {
    QString title{};  // empty: no title line
    std::vector<CostedEntry> name_list{};  // (key, costs); empty costs: the separator row
    QString cost_label = QStringLiteral("CP");
    QString accent_color{};  // row costs; empty: ACCENT2
    bool linear = false;  // price with "Default" whatever the character's formula
    QString title_color{};  // empty: ACCENT
};

struct LevelledRow : PooledRow {
    QLabel* name = nullptr;
    // The cost-per-level line: made when the row first shows an entry with a choice.
    QWidget* line3 = nullptr;
    QLabel* cost_lv_label = nullptr;
    QComboBox* cost_chooser = nullptr;
};

class LevelledList : public PooledList<LevelledEntry, LevelledRow> {
    Q_OBJECT
public:
    LevelledList(QWidget* parent, CharacterState& state, LevelledEntriesPtr items,
        LevelledListOptions options, DeletionHistory* history = nullptr);

    // Re-prices row idx; nothing for a position past the end.
    void update_cost(std::size_t idx);

private:
    LevelledRow make_row(std::size_t k) override;
    void bind_row(std::size_t k, std::size_t i) override;
    // Makes row k's cost-per-level line (a label and a chooser) at the row's end.
    void add_cost_line(std::size_t k);
    void figures_written(std::size_t i) override;
    NumberResult cost_of(const LevelledEntry& entry) const override;
    bool delete_with_history(std::size_t i) override;

    void _build_title();
    void _build_add_form();
    // Picks the entry the name chooser shows by that name.
    void _choose_name(std::string shown);
    std::vector<std::int64_t> _costs_of(const std::string& key) const;
    void _add();
    void _choose_row_cost(std::size_t i, const QString& text);
    const CompiledFormula* _formula() const;

    CharacterState& _state;
    LevelledListOptions _options;
    DeletionHistory* _history;
    Subscription _formula_watch;
    QString _accent;

    std::unordered_map<std::string, std::vector<std::int64_t>> _costs;
    std::unordered_map<std::string, std::string> _name_to_key;
    std::unordered_map<std::string, std::string> _key_to_name;

    // Add form.
    // The entry the form adds and its cost per level.
    std::string _chosen_key;
    std::string _chosen_cost;
    QComboBox* _name_chooser = nullptr;
    QLabel* _form_cost_label = nullptr;
    QComboBox* _form_cost_chooser = nullptr;
    GrowingText* _form_desc_field = nullptr;
    FlatButton* _add_button = nullptr;
};

extern template class PooledList<LevelledEntry, LevelledRow>;

}  // namespace zarn::editors
