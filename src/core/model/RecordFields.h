#pragma once
// Conversions shared by the character record and the mecha record: reading member
// values leniently, checking the form of entry arrays, and turning entries into
// their JSON objects and back.

#include "model/EntryList.h"
#include "model/LevelledEntry.h"
#include "model/WeaponEntry.h"
#include "formula/Number.h"
#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zarn::record {

using Json = nlohmann::ordered_json;

// The text a cell takes from a member: strings as they are, numbers as their
// decimal text (2, 2.5, 1e+16), true/false, empty for null, and arrays and objects
// as compact JSON.
std::string text_of(const Json& value);
// The member's text, or the fallback when the member is absent.
std::string member_text(const Json& object, std::string_view key, std::string_view fallback);
// JSON truth: false, null, 0, 0.0, "", [] and {} are false.
bool truth_of(const Json& value);
// A number member: integers, fractions and booleans as such, a string holding a
// whole number as that number, anything else 0.
Number number_of(const Json& value);
Json json_of(const Number& number);

// The member's integer when it is a JSON integer that fits in 64 bits.
std::optional<std::int64_t> small_integer(const Json& value);

// Puts a member value into an integer cell: integers and booleans as integers,
// everything else as its text (which the cell then reads, or fails to read).
void set_int_cell(ObservableInt& cell, const Json& value);

// Form checks, failing with kind Schema; the message names the member and the
// 1-based entry at fault, `where` is prefixed to it (e.g. "\"mechas\" entry 2: ").
Status form_fault(std::string message);
Status check_levelled_array(const Json& object, std::string_view key, const std::string& where);
Status check_weapon_array(const Json& object, std::string_view key, const std::string& where);

// A mecha record: an object whose entry arrays pass the checks above.
Status check_mecha_record(const Json& mecha, const std::string& where);

LevelledEntryPtr levelled_from_json(const Json& object);
WeaponEntryPtr weapon_from_json(const Json& object);
Json levelled_to_json(const LevelledEntry& entry);
Json weapon_to_json(const WeaponEntry& entry);
Json levelled_list_to_json(const LevelledEntries& list);
Json weapon_list_to_json(const WeaponEntries& list);

// Builds the entries of an array member (absent: none); assumes the check passed.
std::vector<LevelledEntryPtr> levelled_list_from(const Json& object, std::string_view key);
std::vector<WeaponEntryPtr> weapon_list_from(const Json& object, std::string_view key);

// Empties the list in place and fills it with the given entries.
template <class E>
void refill(EntryList<E>& list, std::vector<std::shared_ptr<E>> entries)
{
    list.clear();
    for (auto& entry : entries)
        list.push_back(std::move(entry));
}

}  // namespace zarn::record
