#pragma once
// Everything that makes up one character: observable cells for every value the user
// edits, the lists of attributes, weapons and defects, the mecha, the unsaved flag,
// and the conversion to and from the character record that a character file holds.
//
// The state reports its own changes: it watches its cells, its lists (entries added,
// removed, moved, refilled, and writes to the cells inside their entries) and its
// mecha (which report to it in turn). Every change sets the unsaved flag and calls
// whatever change callback is in place at that moment. char_details and equip_notes
// report only when their new text differs from the text at the last mark_clean().
// Whoever changes an entry's plain values in place (a base cost, a weapon's
// advantages) tells its list (EntryList::entry_changed).
//
// The state is neither copied nor moved: widgets and editors hold references into it.

#include "model/Derived.h"
#include "model/EntryList.h"
#include "model/Observable.h"
#include "util/OrderedMap.h"
#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

class MechaState;

using MechaEntries = EntryList<MechaState>;
// A mecha reports to its owner by itself; its list watches nothing inside it.
std::vector<Subscription> watch_entry_cells(MechaState& mecha, const std::function<void()>& on_write);

// Skill key -> cell, in the order of the rule tables when the state was made.
template <class Cell>
using SkillCells = OrderedMap<std::unique_ptr<Cell>>;

class CharacterState {
public:
    // Builds a new character under the rule tables in force (skill cells from
    // SKILLS and COMBAT_SKILLS, setting = first of SETTINGS). Clean.
    explicit CharacterState(std::function<void()> notify = {});
    ~CharacterState();
    CharacterState(const CharacterState&) = delete;
    CharacterState& operator=(const CharacterState&) = delete;

    ObservableText char_name{"New Character"};
    ObservableText cp_total{"20"};
    ObservableText stat_formula{"Default"};
    ObservableText attr_formula{"Default"};
    ObservableText body{"1"};
    ObservableText mind{"1"};
    ObservableText soul{"1"};
    ObservableText hp_mod{"0"};
    ObservableText ep_mod{"0"};
    ObservableText acv_mod{"0"};
    ObservableText dcv_mod{"0"};
    ObservableText sv_mod{"0"};
    ObservableText sp_total{"20"};
    ObservableText char_details;
    ObservableText equip_notes;
    ObservableText skill_setting;

    SkillCells<ObservableInt> skill_levels;
    SkillCells<ObservableText> skill_descs;
    SkillCells<ObservableInt> skill_mods;
    SkillCells<ObservableInt> combat_levels;
    SkillCells<ObservableText> combat_descs;
    SkillCells<ObservableInt> combat_mods;

    // The lists keep their identity for the life of the state.
    const LevelledEntriesPtr attributes = std::make_shared<LevelledEntries>();
    const WeaponEntriesPtr weapons = std::make_shared<WeaponEntries>();
    const LevelledEntriesPtr defects = std::make_shared<LevelledEntries>();
    // In the order the player created or imported them; each owned by this state.
    MechaEntries mechas;

    // char_details and equip_notes at the last mark_clean.
    const std::string& saved_details() const { return _saved_details; }
    const std::string& saved_notes() const { return _saved_notes; }

    bool unsaved() const { return _unsaved; }
    // Sets the unsaved flag alone, without the change callback: a refill that must
    // end as the character was, or one that brings back unsaved work.
    void set_unsaved(bool unsaved) { _unsaved = unsaved; }
    // The change callback in place, and its replacement (a do-nothing one for bulk
    // refills; empty: none).
    const std::function<void()>& notify() const { return _notify; }
    void set_notify(std::function<void()> notify) { _notify = std::move(notify); }

    // Clears the unsaved flag, remembers the two long texts, calls the change callback.
    void mark_clean();

    // Whether `list` is one of the character's lists or one of its mecha's.
    bool holds_list(const void* list) const;
    // Puts a deleted entry back into `list` at `position` (at the end when the list
    // has become shorter), as undoing its deletion: the unsaved flag stays as it was
    // (an undo after a save leaves the character saved); the change callback runs.
    // False, and nothing happens, when the list is no longer the character's or one
    // of its mecha's (its mecha was closed, or all mecha replaced by a load).
    bool restore_entry(LevelledEntries& list, std::size_t position, LevelledEntryPtr entry);
    bool restore_entry(WeaponEntries& list, std::size_t position, WeaponEntryPtr entry);

    // A new mecha owned by this state; the caller appends it to `mechas`.
    std::shared_ptr<MechaState> new_mecha();

    // The character record. Fails (naming the skill) when a skill cell's text is no
    // number; nothing changes then.
    Result<nlohmann::ordered_json> to_dict() const;
    // Refills the state from a record, all or nothing. On refusal the message names
    // the member and the entry at fault; the state, its unsaved flag and its undo
    // history stay as they were. Ends clean on success.
    //
    // The new state is built aside first (new texts, new entries, new mecha, room
    // in the lists), so running out of memory anywhere changes nothing. Then it is
    // put in place: every scalar cell and every skill cell the record names is
    // written once (its watchers run; the cells keep their identity), the lists are
    // refilled in place, the mecha replaced, and the state marked clean.
    // An exception from a watcher or the callback writes back what was written.
    Status from_dict(const nlohmann::ordered_json& record);

    // The derived values and points spent under the rule tables in force
    // (model/StateCosts.cpp, from the rules of rules/CostRules.h).
    Derived derived() const;
    NumberResult sp_total_effective(const Derived* derived_record = nullptr) const;
    NumberResult cp_spent() const;
    NumberResult sp_spent() const;

private:
    friend class MechaState;

    // A change of the character: sets the unsaved flag (not while an entry is being
    // restored) and calls the change callback.
    void _on_var();
    template <class List, class Entry>
    bool restore_into(List& list, std::size_t position, Entry entry);

    // The change callback; replaceable (bulk refills put a do-nothing one in place).
    std::function<void()> _notify;
    bool _unsaved = false;
    bool _restoring = false;
    std::string _saved_details;
    std::string _saved_notes;
    // The state's watchers on its own lists.
    std::vector<Subscription> _list_watches;

    // One skill cell a record writes, with its new text.
    struct SkillWrite {
        ObservableInt* int_cell;  // one of the two is set
        ObservableText* text_cell;
        std::string text;
    };
    // A whole refill, built before anything changes, or what it replaces (with the
    // unsaved flag and saved texts, to put back when a watcher fails).
    struct Content {
        std::vector<std::string> texts;  // the scalar text cells, in record order
        std::vector<SkillWrite> skill_cells;
        std::vector<LevelledEntryPtr> attributes;
        std::vector<WeaponEntryPtr> weapons;
        std::vector<LevelledEntryPtr> defects;
        std::vector<std::shared_ptr<MechaState>> mechas;
        bool unsaved = false;
        std::string saved_details;
        std::string saved_notes;
    };
    // Reads a checked record; may fail only for memory.
    Content read_record(const nlohmann::ordered_json& record);
    // What the state holds now in the places `replacing` writes.
    Content current_content(const Content& replacing) const;
    // Puts the content in place; only the cells' watchers can fail here.
    void put(Content& content);

    void on_long_text(const ObservableText& cell, const std::string& saved);
};

}  // namespace zarn
