#pragma once
// One mecha owned by a character: name, MP budget, description and its own lists.
// Every change (a write to name, mp_total or details, a change of its lists or of
// the cells inside their entries) marks the owner unsaved and calls its change
// callback: mecha are saved inside the character's file. The owner must outlive the
// mecha states it made.

#include "model/EntryList.h"
#include "model/Observable.h"
#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class CharacterState;

// Refills a list with the entries given (taken), reporting once. Fails only for
// memory, and then before the list changes; afterwards only its watchers can fail.
template <class E>
void put_entries(EntryList<E>& list, std::vector<std::shared_ptr<E>>& entries)
{
    list.assign(entries);
}

class MechaState {
public:
    explicit MechaState(CharacterState& owner);
    MechaState(const MechaState&) = delete;
    MechaState& operator=(const MechaState&) = delete;

    // What a mecha record gives: new texts and new entries, made before anything of
    // a mecha changes.
    struct Content {
        std::string name;
        std::string mp_total;
        std::string details;
        std::vector<LevelledEntryPtr> attributes;
        std::vector<WeaponEntryPtr> weapons;
        std::vector<LevelledEntryPtr> defects;
    };
    // Checks a record (see from_dict) and reads it; changes nothing anywhere.
    static Result<Content> read_record(const nlohmann::ordered_json& record);
    // A new mecha owned by `owner` holding the record's content. Its cells are
    // filled before anything watches them: the owner is neither marked nor told.
    static Result<std::shared_ptr<MechaState>> from_record(
        CharacterState& owner, const nlohmann::ordered_json& record);

    ObservableText name{"New Mecha"};
    ObservableText mp_total{"40"};
    ObservableText details;
    const LevelledEntriesPtr attributes = std::make_shared<LevelledEntries>();
    const WeaponEntriesPtr weapons = std::make_shared<WeaponEntries>();
    const LevelledEntriesPtr defects = std::make_shared<LevelledEntries>();

    CharacterState& owner() const { return *_owner; }

    // The mecha record (the object inside a character record's "mechas").
    nlohmann::ordered_json to_dict() const;
    // Refills from a mecha record or a mecha file's object, all or nothing: the new
    // content is built aside and then put in place, each cell written once (its
    // watchers run), the lists refilled in place. Any failure, running out of memory
    // included, and an exception from a watcher, leaves the mecha as it was (the
    // cells written so far are written back). "mp_total" is taken, else "cp_total"
    // (the mecha file's member), else "40".
    Status from_dict(const nlohmann::ordered_json& record);

    // MP spent, priced with the given attribute formula key (the owner's).
    NumberResult mp_spent(std::string_view attr_formula_key = "Default") const;

private:
    MechaState(CharacterState& owner, Content content);
    void watch_cells();
    // Puts the content in place; only the cells' watchers can fail here.
    void put(Content& content);
    Content current_content() const;

    CharacterState* _owner;
    std::vector<Subscription> _watches;  // on its own cells and lists
};

// The mecha's hit points: MECHA_BASE_HP with its attributes' and defects' HP modifiers.
NumberResult mecha_hp(const MechaState& mecha);

}  // namespace zarn
