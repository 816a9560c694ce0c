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
// Rows are pooled as in LevelledList: made once, re-bound on every rebuild(), the
// previous binding's watchers removed first, surplus rows hidden, one page of rows
// at a time (row k shows the weapon at first_shown() + k). A row's advantage/defect
// panel is built only while it is open; every rebuild closes it.

#include "editors/AdvDefPanel.h"
#include "editors/RowPager.h"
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
class QVBoxLayout;

namespace zarn {
class CharacterState;
class FlatButton;
class GrowingText;
class IntSpinBox;
class ScrollRegion;
class KitEntry;
}  // namespace zarn

namespace zarn::editors {

class RowPager;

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

class WeaponList : public QFrame {
    Q_OBJECT
public:
    WeaponList(QWidget* parent, WeaponListPtr weapons, WeaponListHost host);
    ~WeaponList() override;

    void rebuild();
    // Re-prices row idx (cost and damage) and calls notify; nothing past the end.
    void _update_row(std::size_t idx);
    // Recomputes every cost label with the formula now in force; no callback runs.
    void notify_formula_change();
    QString cost_unit() const;

    std::size_t pool_size() const { return _slots.size(); }
    // The position of the weapon the first row shows.
    std::size_t first_shown() const { return _first; }
    const WeaponListPtr& weapons() const { return _weapons; }

private:
    struct Slot {
        QFrame* row = nullptr;
        QString bg;
        KitEntry* name = nullptr;
        QLabel* cost = nullptr;
        QLabel* damage = nullptr;
        IntSpinBox* level = nullptr;
        IntSpinBox* modifier = nullptr;
        QCheckBox* gear = nullptr;
        GrowingText* desc = nullptr;
        AdvDefToggle* toggle = nullptr;
        QWidget* panel = nullptr;
        bool panel_open = false;
        std::weak_ptr<WeaponEntry> bound;
        WatchHandle level_watch = 0;
        WatchHandle modifier_watch = 0;
        WatchHandle name_watch = 0;
        WatchHandle desc_watch = 0;
    };

    void _build_add_panel();
    void _build_list_area();
    void _add();
    void _make_weap_slot();
    void _bind_weap_slot(std::size_t k);
    void _strip_traces(Slot& slot);
    void _close_panel(Slot& slot);
    void _toggle_panel(std::size_t k);
    void _toggle_staging();
    void _set_row_figures(std::size_t i);
    void _set_cost_label(std::size_t i, const QString& unit);
    void _on_gear(std::size_t k, bool on);
    void _turn_page(int direction);
    // Scrolls the row of that position into view when it is on the shown page.
    void _reveal(std::size_t position);
    void _move(std::size_t i, int direction);
    void _delete(std::size_t i);
    void _changed();
    std::string _formula_key() const;

    WeaponListPtr _weapons;
    WeaponListHost _host;

    ObservableText _form_name;
    ObservableText _form_level{"1"};
    ObservableText _form_modifier{"0"};
    ObservableText _form_desc;
    QCheckBox* _form_gear = nullptr;
    IntSpinBox* _form_level_box = nullptr;
    AdvDefToggle* _staging_toggle = nullptr;
    QWidget* _staging_frame = nullptr;
    bool _staging_open = false;
    std::shared_ptr<AdvDefRecord> _staging = std::make_shared<AdvDefRecord>();

    QWidget* _rows_parent = nullptr;
    QVBoxLayout* _rows_layout = nullptr;
    std::vector<Slot> _slots;
    std::unordered_map<std::size_t, QLabel*> _cost_labels;
    std::unordered_map<std::size_t, QLabel*> _damage_labels;
    std::size_t _first = 0;
    std::size_t _shown = 0;
    RowPager* _pager = nullptr;
    ScrollRegion* _rows_region = nullptr;
    DeletedEntries<WeaponEntry> _deleted;
};

}  // namespace zarn::editors
