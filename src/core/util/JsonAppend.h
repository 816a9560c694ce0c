#pragma once
// Appending members to an ordered JSON object without the library's own search for
// an existing key: that search is linear, so building an object of n members with
// operator[] costs n² steps. Only for keys the caller knows to be new.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace zarn {

inline nlohmann::ordered_json::object_t::Container& json_members(nlohmann::ordered_json& object)
{
    if (object.is_null())
        object = nlohmann::ordered_json::object();
    return object.get_ref<nlohmann::ordered_json::object_t&>();
}

// `key` must not be a member of `object` yet (an object or null).
inline void append_new_member(nlohmann::ordered_json& object, std::string key, nlohmann::ordered_json value)
{
    json_members(object).emplace_back(std::move(key), std::move(value));
}

} // namespace zarn
