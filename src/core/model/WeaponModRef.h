#pragma once
// A weapon's reference to one weapon advantage or weapon defect: an English key and
// a level. Files normally hold it as [key, level]; older files hold a bare key
// (level 1). Any other form read from a file (a one- or three-element array, a
// non-integer level, a number instead of a key) is kept as it was read, so that
// saving writes it back unchanged, while the rules see its name and level.

#include "formula/Number.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace zarn {

struct WeaponModRef {
    std::string name;
    Number level = Number::integer(1);
    // The element as read when it was no plain [key, integer] pair or bare key;
    // empty otherwise. Written back in place of [name, level]. Held by pointer, and
    // shared by copies as it never changes, so that the many sources that see weapons
    // need only the JSON library's declarations.
    std::shared_ptr<const nlohmann::ordered_json> original;

    WeaponModRef() = default;
    WeaponModRef(std::string name_, std::int64_t level_ = 1)
        : name(std::move(name_)), level(Number::integer(level_))
    {
    }

    // Reads one element of a weapon's "advantages" or "defects" array.
    static WeaponModRef from_json(const nlohmann::ordered_json& element);
    nlohmann::ordered_json to_json() const;

    // Equal names, levels and kept elements (compared by value).
    friend bool operator==(const WeaponModRef& a, const WeaponModRef& b);
};

}  // namespace zarn
