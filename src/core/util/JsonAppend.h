#pragma once
// Building and releasing large ordered JSON values without two costly steps of the
// library. Appending: its own search for an existing key is linear, so building an
// object of n members with operator[] costs n² steps. Releasing: its destructor
// first allocates a list as long as the container, which fails when memory has
// just run out, and a failure in a destructor ends the program.

#include <nlohmann/json.hpp>

#include <exception>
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

// Empties `value` from the innermost elements outwards, which allocates nothing.
// Recursion is as deep as the value's nesting, which the readers bound.
inline void release_without_allocating(nlohmann::ordered_json& value)
{
    if (value.is_array()) {
        auto& elements = value.get_ref<nlohmann::ordered_json::array_t&>();
        while (!elements.empty()) {
            release_without_allocating(elements.back());
            elements.pop_back();
        }
    } else if (value.is_object()) {
        auto& members = json_members(value);
        while (!members.empty()) {
            release_without_allocating(members.back().second);
            members.pop_back();
        }
    }
}

// Releases a value under construction that an exception abandons (running out of
// memory, above all); on a normal exit it does nothing.
class ReleaseOnThrow {
public:
    explicit ReleaseOnThrow(nlohmann::ordered_json& value) : _value(value) { }
    ~ReleaseOnThrow()
    {
        if (std::uncaught_exceptions() > _exceptions)
            release_without_allocating(_value);
    }
    ReleaseOnThrow(const ReleaseOnThrow&) = delete;
    ReleaseOnThrow& operator=(const ReleaseOnThrow&) = delete;

private:
    nlohmann::ordered_json& _value;
    int _exceptions = std::uncaught_exceptions();
};

}  // namespace zarn
