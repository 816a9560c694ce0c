/*
 * Reads and writes one weapon advantage or defect reference. from_json takes a bare key or a [key,
 * small integer] pair directly. Any other element is stored in original, and a name and level are
 * salvaged from it. to_json writes a stored element back exactly, while the rules still see the
 * salvaged name and level. Equality compares name, level and any stored element.
 */
#include "model/WeaponModRef.h"

#include "model/IntOr.h"
#include "model/RecordFields.h"

#include <nlohmann/json.hpp>

namespace zarn {

namespace {

// A level that is no number counts as 1, like a missing one.
Number level_of(const nlohmann::ordered_json& value)
{
    // Numbers and booleans go through record::number_of. A string counts only if
    // parse_whole_number accepts it.
    if (value.is_number() || value.is_boolean())
        return record::number_of(value);
    if (value.is_string())
        if (auto n = parse_whole_number(value.get_ref<const std::string&>()))
            return Number::integer(*n);
    return Number::integer(1);
}

}  // namespace

WeaponModRef WeaponModRef::from_json(const nlohmann::ordered_json& element)
{
    WeaponModRef ref;
    if (element.is_string()) {
        ref.name = element.get<std::string>();
        return ref;
    }
    // The regular pair also needs record::small_integer to accept the level. A level it rejects,
    // such as a fraction, falls through to the kept-element path.
    if (element.is_array() && element.size() == 2 && element[0].is_string()) {
        if (auto level = record::small_integer(element[1])) {
            ref.name = element[0].get<std::string>();
            ref.level = Number::integer(*level);
            return ref;
        }
    }
    // A null element is not kept, so it is saved as a regular [name, level] pair. Every other
    // irregular element is kept.
    if (!element.is_null())
        ref.original = std::make_shared<const nlohmann::ordered_json>(element);
    if (element.is_array()) {
        if (!element.empty())
            ref.name = record::text_of(element[0]);
        if (element.size() >= 2)
            ref.level = level_of(element[1]);
    } else {
        ref.name = record::text_of(element);
    }
    return ref;
}

nlohmann::ordered_json WeaponModRef::to_json() const
{
    if (original)
        return *original;
    return nlohmann::ordered_json::array({name, record::json_of(level)});
}

bool operator==(const WeaponModRef& a, const WeaponModRef& b)
{
    // Both refs must either hold a kept element or both lack one. Only then are the elements
    // compared by value.
    if (a.name != b.name || a.level != b.level || !a.original != !b.original)
        return false;
    return !a.original || *a.original == *b.original;
}

}  // namespace zarn
