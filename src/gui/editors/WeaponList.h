#pragma once
// The editor of one list of weapon entries: an add form (name, level, modifier, gear,
// description and a staging advantage/defect panel) above a scrolling list with one
// pooled row per weapon, showing its cost and damage as the weapon rules compute them.
//
// The editor knows its owner only through WeaponListHost, so the same editor serves
// the character's weapons, each mecha's weapons and the arsenal:
//  - attr_formula: the key of the attribute formula to price with, asked at every
//    pricing (no function: "Default");
//  - cost_unit: the unit written after every cost, asked at every display (no
//    function: "CP");
//  - state and history: the character whose deletion history takes deleted
//    weapons (none: a weapon is deleted for good).
// The owner hears of changes from the list itself; `edited` tells it that a row's
// figures or the list changed.
//
// Rows are pooled and paged as PooledList describes. A row's advantage/defect panel
// is built only while it is open; every rebuild closes it.

#include "editors/AdvDefPanel.h"
#include "editors/PooledList.h"
#include "model/EntryList.h"
#include "model/Observable.h"

#include <QFrame>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QCheckBox;
class QLabel;

namespace zarn {
class CharacterState;
class DeletionHistory;
class KitEntry;
}  // namespace zarn

namespace zarn::editors {

struct WeaponListHost {
    std::function<std::string()> attr_formula;
    std::function<QString()> cost_unit;
    CharacterState* state = nullptr;
    DeletionHistory* history = nullptr;

    // Optional, for a list that is not a character's (the arsenal):
    //  - name_for_new: the name of a weapon added from the form, given the typed name
    //    (no function: the typed name, or "Weapon <n>" when it is empty);
    //  - before_delete: asked before a weapon is deleted; false keeps it;
    //  - row_action: one more button at the right end of every row, with its text
    //    and background, when the text is not empty (the list's row_action signal);
    //  - add_text, list_heading: the texts of the add button and the list heading.
    struct RowAction {
        QString text;
        QString bg;
    };
    std::function<std::string(const std::string&)> name_for_new;
    std::function<bool(const WeaponEntryPtr&)> before_delete;
    RowAction row_action;
    QString add_text;
    QString list_heading;

    // A character's host: its attribute formula and deletion history; `unit` as given.
    static WeaponListHost for_character(
        CharacterState& state, std::function<QString()> unit, DeletionHistory* history);
};

struct WeaponRow : PooledRow {
    KitEntry* name = nullptr;
    QLabel* damage = nullptr;
    QCheckBox* gear = nullptr;
    AdvDefToggle* toggle = nullptr;
    QWidget* panel = nullptr;
    bool panel_open = false;
};

class WeaponList : public PooledList<WeaponEntry, WeaponRow> {
    Q_OBJECT
public:
    WeaponList(QWidget* parent, WeaponEntriesPtr weapons, WeaponListHost host);

    // Re-prices row idx (cost and damage); nothing past the end.
    void update_row(std::size_t idx);
    // Recomputes every cost label with the formula now in force.
    void notify_formula_change();
    QString cost_unit() const;

    const WeaponEntriesPtr& weapons() const { return items(); }

signals:
    // A row's figures changed, or weapons were added, moved or deleted.
    void edited();
    // The form added this weapon.
    void added(const zarn::WeaponEntryPtr& weapon);
    // The host's row action was pressed on the weapon at that position.
    void row_action(std::size_t position);

private:
    WeaponRow make_row(std::size_t k) override;
    void bind_row(std::size_t k, std::size_t i) override;
    void row_hidden(std::size_t k) override;
    void figures_written(std::size_t i) override;
    bool may_delete(const WeaponEntryPtr& weapon) override;
    NumberResult cost_of(const WeaponEntry& weapon) const override;
    bool delete_with_history(std::size_t i) override;

    void _build_add_panel();
    void _add();
    void _close_panel(WeaponRow& row);
    void _toggle_panel(std::size_t k);
    void _toggle_staging();
    void _set_row_figures(std::size_t i);
    void _on_gear(std::size_t k, bool on);
    std::string _formula_key() const;

    WeaponListHost _host;
    Subscription _list_watch;

    ObservableText _form_name;
    QCheckBox* _form_gear = nullptr;
    IntSpinBox* _form_level_box = nullptr;
    AdvDefToggle* _staging_toggle = nullptr;
    QWidget* _staging_frame = nullptr;
    bool _staging_open = false;
    std::shared_ptr<AdvDefRecord> _staging = std::make_shared<AdvDefRecord>();
};

extern template class PooledList<WeaponEntry, WeaponRow>;

}  // namespace zarn::editors
