/*
 * Converts between JSON records and model values. Readers never fail on a wrong type: member()
 * treats a missing member or a non-object as absent, and text_of, truth_of and number_of turn any
 * JSON type into a value. The check_* functions walk the entry arrays and report the first fault,
 * naming its 1-based position. The *_list_from builders assume those checks have passed. Writers
 * build ordered_json objects, so members come out in the order they are assigned.
 */
#include "model/RecordFields.h"

#include "model/IntOr.h"
#include "formula/NumberDetail.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace zarn::record {

namespace {

const Json* member(const Json& object, std::string_view key)
{
    // Looking a key up in an array, string or null yields "absent" instead of throwing.
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string quoted(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

}  // namespace

std::string text_of(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    // Floats take their text from Number::fraction, the same path number_of uses for them.
    case Json::value_t::number_float: return Number::fraction(value.get<double>()).text();
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::null: return {};
    // Arrays, objects and any remaining types are dumped on one line; invalid UTF-8 is replaced
    // instead of raising.
    default: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

std::string member_text(const Json& object, std::string_view key, std::string_view fallback)
{
    const Json* value = member(object, key);
    // A member that is present but null gives "" and not the fallback: {"level": null} reads as
    // "", not "1".
    return value ? text_of(*value) : std::string(fallback);
}

bool truth_of(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return false;
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float: return value.get<double>() != 0.0;
    // Only emptiness counts, so the string "0" or "false" is true.
    case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !value.empty();
    default: return false;
    }
}

Number number_of(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer: return Number::integer(value.get<std::int64_t>());
    // Unsigned values go through BigInt because they may exceed the int64 range.
    case Json::value_t::number_unsigned: return from_bigint(BigInt(value.get<std::uint64_t>()));
    case Json::value_t::number_float: return Number::fraction(value.get<double>());
    case Json::value_t::boolean: return Number::truth(value.get<bool>());
    // Strings are read by int_or.
    case Json::value_t::string: return Number::integer(int_or(value.get_ref<const std::string&>()));
    // Null, arrays and objects all count as 0.
    default: return Number::integer(0);
    }
}

Json json_of(const Number& number)
{
    switch (number.kind()) {
    case Number::Kind::Truth: return Json(std::get<bool>(number.storage()));
    case Number::Kind::Fraction: return Json(number.as_double());
    case Number::Kind::Integer: break;
    }
    // An integer in int64 range is written signed. One in 0..2^64-1 is written unsigned, e.g. 2^63
    // becomes 9223372036854775808.
    if (number.fits_int64())
        return Json(number.as_int64());
    const BigInt big = as_bigint(number);
    if (big >= 0 && big <= std::numeric_limits<std::uint64_t>::max())
        return Json(big.convert_to<std::uint64_t>());
    return Json(number.as_double());  // beyond what JSON integers hold here
}

std::optional<std::int64_t> small_integer(const Json& value)
{
    // An unsigned value above the int64 maximum, such as 2^63, gives nullopt instead of wrapping.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(v);
        return std::nullopt;
    }
    // Floats, strings, booleans and null give nullopt.
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

void set_int_cell(ObservableInt& cell, const Json& value)
{
    // Examples: 7 sets 7 and true sets 1. 2.5 goes in as text "2.5" and reads as 2. "abc" keeps
    // its text while the reading fails. 2^64-1 misses small_integer and falls to text, and its
    // reading then fails as too large.
    if (auto v = small_integer(value))
        cell.set(*v);
    else if (value.is_boolean())
        cell.set(value.get<bool>() ? 1 : 0);
    else
        cell.set_text(text_of(value));
}

namespace {

// Walks an optional array member whose elements must be objects; `check_entry` says
// what else an element must hold, given the element and its place for messages.
template <class CheckEntry>
Status check_object_array(
    const Json& object, std::string_view key, const std::string& where, CheckEntry check_entry)
{
    const Json* array = member(object, key);
    if (!array)
        return ok_status();
    // An absent member passes, but a present null or a number fails here. So "attributes": null is
    // a fault while omitting it is not.
    if (!array->is_array())
        return form_fault(where + quoted(key) + " is not an array.");
    // Counted from 1 so messages match how a person counts entries.
    std::size_t n = 0;
    for (const Json& entry : *array) {
        ++n;
        // With where "\"mechas\" entry 2: " this gives "\"mechas\" entry 2: \"attributes\" entry
        // 3".
        const std::string at = where + quoted(key) + " entry " + std::to_string(n);
        if (!entry.is_object())
            return form_fault(at + " is not an object.");
        // The walk stops at the first faulty entry; later entries are not checked.
        if (Status checked = check_entry(entry, at); !checked)
            return checked;
    }
    return ok_status();
}

}  // namespace

Status form_fault(std::string message)
{
    // Every form fault shares kind Schema, which callers can tell apart from memory errors.
    return Error{std::move(message), ErrorKind::Schema};
}

Status check_levelled_array(const Json& object, std::string_view key, const std::string& where)
{
    return check_object_array(object, key, where, [](const Json& entry, const std::string& at) {
        // Only the presence of these members is checked, not their types; readers convert any type
        // leniently.
        if (!entry.contains("name"))
            return form_fault(at + " has no \"name\".");
        if (!entry.contains("base_cost"))
            return form_fault(at + " has no \"base_cost\".");
        return ok_status();
    });
}

Status check_weapon_array(const Json& object, std::string_view key, const std::string& where)
{
    return check_object_array(object, key, where, [](const Json& entry, const std::string& at) {
        // Both reference lists are optional, but when present they must be arrays; their elements
        // are not checked here.
        for (const char* list : {"advantages", "defects"}) {
            const Json* refs = member(entry, list);
            if (refs && !refs->is_array())
                return form_fault(at + ": " + quoted(list) + " is not an array.");
        }
        return ok_status();
    });
}

Status check_mecha_record(const Json& mecha, const std::string& where)
{
    // An empty `where` marks a whole file; otherwise e.g. "\"mechas\" entry 2: not an object."
    if (!mecha.is_object())
        return form_fault(where.empty() ? std::string("The file holds no mecha record (a JSON object).")
                                        : where + "not an object.");
    // Checked in the order attributes, weapons, defects; the first failing list's message is
    // returned.
    if (Status checked = check_levelled_array(mecha, "attributes", where); !checked)
        return checked;
    if (Status checked = check_weapon_array(mecha, "weapons", where); !checked)
        return checked;
    return check_levelled_array(mecha, "defects", where);
}

LevelledEntryPtr levelled_from_json(const Json& object)
{
    // name and custom_name are plain strings here, while level, desc and modifier are cells.
    auto entry = std::make_shared<LevelledEntry>();
    entry->name = member_text(object, "name", "");
    // Without "base_cost", the entry keeps its default cost.
    if (const Json* cost = member(object, "base_cost"))
        entry->base_cost = number_of(*cost);
    entry->custom_name = member_text(object, "custom_name", "");
    entry->level.set(member_text(object, "level", "1"));
    entry->desc.set(member_text(object, "desc", ""));
    entry->modifier.set(member_text(object, "modifier", "0"));
    return entry;
}

WeaponEntryPtr weapon_from_json(const Json& object)
{
    auto entry = std::make_shared<WeaponEntry>();
    entry->name.set(member_text(object, "name", ""));
    entry->level.set(member_text(object, "level", "1"));
    entry->modifier.set(member_text(object, "modifier", "0"));
    // Without "gear", the flag keeps the entry's default value.
    if (const Json* gear = member(object, "gear"))
        entry->gear.set(truth_of(*gear));
    entry->desc.set(member_text(object, "desc", ""));
    // Iterates the references directly, relying on check_weapon_array having confirmed this member
    // is an array.
    if (const Json* refs = member(object, "advantages"))
        for (const Json& r : *refs)
            entry->advantages.push_back(WeaponModRef::from_json(r));
    if (const Json* refs = member(object, "defects"))
        for (const Json& r : *refs)
            entry->defects.push_back(WeaponModRef::from_json(r));
    return entry;
}

Json levelled_to_json(const LevelledEntry& entry)
{
    Json object = Json::object();
    object["name"] = entry.name;
    // The cost goes through json_of, so a boolean or fraction cost keeps its JSON type when read
    // back by number_of.
    object["base_cost"] = json_of(entry.base_cost);
    object["custom_name"] = entry.custom_name;
    // Cells are written as their stored text, so half-typed values survive a save and reload
    // unchanged.
    object["level"] = entry.level.get();
    object["desc"] = entry.desc.get();
    object["modifier"] = entry.modifier.get();
    return object;
}

Json weapon_to_json(const WeaponEntry& entry)
{
    Json object = Json::object();
    object["name"] = entry.name.get();
    object["level"] = entry.level.get();
    object["modifier"] = entry.modifier.get();
    object["gear"] = entry.gear.get();
    object["desc"] = entry.desc.get();
    // Both reference arrays are always written, empty when there are none.
    Json advantages = Json::array();
    for (const auto& r : entry.advantages)
        advantages.push_back(r.to_json());
    Json defects = Json::array();
    for (const auto& r : entry.defects)
        defects.push_back(r.to_json());
    object["advantages"] = std::move(advantages);
    object["defects"] = std::move(defects);
    return object;
}

Json levelled_list_to_json(const LevelledEntries& list)
{
    Json array = Json::array();
    for (const auto& entry : list)
        array.push_back(levelled_to_json(*entry));
    return array;
}

Json weapon_list_to_json(const WeaponEntries& list)
{
    Json array = Json::array();
    for (const auto& entry : list)
        array.push_back(weapon_to_json(*entry));
    return array;
}

std::vector<LevelledEntryPtr> levelled_list_from(const Json& object, std::string_view key)
{
    std::vector<LevelledEntryPtr> entries;
    // An absent member yields an empty vector.
    if (const Json* array = member(object, key))
        for (const Json& e : *array)
            entries.push_back(levelled_from_json(e));
    return entries;
}

std::vector<WeaponEntryPtr> weapon_list_from(const Json& object, std::string_view key)
{
    std::vector<WeaponEntryPtr> entries;
    if (const Json* array = member(object, key))
        for (const Json& e : *array)
            entries.push_back(weapon_from_json(e));
    return entries;
}

}  // namespace zarn::record
