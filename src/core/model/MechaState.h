#pragma once
// One mecha owned by a character: name, MP budget, description and its own lists.
// A write to name, mp_total or details calls the owner's _on_var(): mecha are saved
// inside the character's file. The owner must outlive the mecha states it made.

#include "model/EntryList.h"
#include "model/Observable.h"
#include "util/Result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace zarn {

class CharacterState;

class MechaState {
public:
    explicit MechaState(CharacterState& owner);
    MechaState(const MechaState&) = delete;
    MechaState& operator=(const MechaState&) = delete;

    ObservableText name{"New Mecha"};
    ObservableText mp_total{"40"};
    ObservableText details;
    const LevelledListPtr attributes = std::make_shared<LevelledList>();
    const WeaponListPtr weapons = std::make_shared<WeaponList>();
    const LevelledListPtr defects = std::make_shared<LevelledList>();

    CharacterState& owner() const { return *_owner; }

    // The mecha record (the object inside a character record's "mechas").
    nlohmann::ordered_json to_dict() const;
    // Refills from a mecha record or a mecha file's object, all or nothing.
    // "mp_total" is taken, else "cp_total" (the mecha file's member), else "40".
    Status from_dict(const nlohmann::ordered_json& record);

    // MP spent, priced with the given attribute formula key (the owner's).
    NumberResult mp_spent(std::string_view attr_formula_key = "Default") const;

private:
    CharacterState* _owner;
};

// The mecha's hit points: MECHA_BASE_HP with its attributes' and defects' HP modifiers.
NumberResult mecha_hp(const MechaState& mecha);

}  // namespace zarn
