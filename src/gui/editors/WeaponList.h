#pragma once
// The editor of one list of weapon entries: an add form (name, level, modifier, gear,
// description and a staging advantage/defect panel) above a scrolling list with one
// pooled row per weapon, showing its cost and damage as the weapon rules compute them.
//
// The editor knows its owner only through WeaponListHost, so the same editor serves
// the character's weapons, each mecha's weapons and the arsenal:
//  - attr_formula: the key of the attribute formula to price with, asked at every
//    pricing (no function: "Default");
//  - notify: runs after every row figure update and every change;
//  - cost_unit: the unit written after every cost, asked at every display (no
//    function: "CP");
//  - undo: called with (list, position, weapon) just before a weapon is deleted;
//  - on_var: marks the owner unsaved and refreshes it; runs after every change,
//    before notify.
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
class KitEntry;
}  // namespace zarn

namespace zarn::editors {

struct WeaponListHost {
    std::function<std::string()> attr_formula;
    std::function<void()> notify;
    std::function<QString()> cost_unit;
    std::function<void(const WeaponListPtr&, std::size_t, const WeaponEntryPtr&)> undo;
    std::function<void()> on_var;

    // Optional, for a list that is not a character's (the arsenal):
    //  - name_for_new: the name of a weapon added from the form, given the typed name
    //    (no function: the typed name, or "Weapon <n>" when it is empty);
    //  - added: called with the new weapon after it was added from the form;
    //  - before_delete: asked before a weapon is deleted; false keeps it;
    //  - row_action: one more button at the right end of every row, with its text,
    //    background and action (called with the row's position);
    //  - add_text, list_heading: the texts of the add button and the list heading.
    struct RowAction {
        QString text;
        QString bg;
        std::function<void(std::size_t)> run;
    };
    std::function<std::string(const std::string&)> name_for_new;
    std::function<void(const WeaponEntryPtr&)> added;
    std::function<bool(const WeaponEntryPtr&)> before_delete;
    RowAction row_action;
    QString add_text;
    QString list_heading;

    // A character's host: its attribute formula, its undo history and its _on_var;
    // `unit` and `notify` as given.
    static WeaponListHost for_character(
        CharacterState& state, std::function<QString()> unit, std::function<void()> notify = {});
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
    WeaponList(QWidget* parent, WeaponListPtr weapons, WeaponListHost host);

    // Re-prices row idx (cost and damage) and calls notify; nothing past the end.
    void _update_row(std::size_t idx);
    // Recomputes every cost label with the formula now in force; no callback runs.
    void notify_formula_change();
    QString cost_unit() const;

    const WeaponListPtr& weapons() const { return items(); }

private:
    WeaponRow make_row(std::size_t k) override;
    void bind_row(std::size_t k, std::size_t i) override;
    void row_hidden(std::size_t k) override;
    void figures_written(std::size_t i) override;
    void text_written() override;
    void changed() override;
    bool may_delete(const WeaponEntryPtr& weapon) override;
    NumberResult cost_of(const WeaponEntry& weapon) const override;
    bool keep_for_undo(std::size_t i, const WeaponEntryPtr& weapon) override;

    void _build_add_panel();
    void _add();
    void _close_panel(WeaponRow& row);
    void _toggle_panel(std::size_t k);
    void _toggle_staging();
    void _set_row_figures(std::size_t i);
    void _on_gear(std::size_t k, bool on);
    std::string _formula_key() const;

    WeaponListHost _host;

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
