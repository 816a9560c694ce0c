/*
 * Turns the parser's events into one ordered JSON value. Scalars go through add, which puts them
 * at the root, at the end of the innermost open array, or into the member slot that key last
 * chose. start_object and start_array also push the new container on the open stack, and the end
 * events pop it. From 16 members on, an object finds its keys through its own hash table instead
 * of a scan. The first syntax error and too deep a nesting stop the parse, and both are kept for
 * the caller.
 */
#include "util/JsonTreeBuilder.h"

#include "util/JsonAppend.h"

#include <functional>
#include <string_view>
#include <utility>

namespace zarn {

namespace {

// Below this many members a linear search is cheaper than keeping an index.
constexpr std::size_t INDEX_FROM = 16;

std::uint64_t hash_of(std::string_view key)
{
    return std::hash<std::string_view>{}(key);
}

// High 32 bits of the hash, low 32 bits place + 1, so a taken slot is never 0, not even for place
// 0; e.g. place 4 stores 5 in the low half.
std::uint64_t slot_value(std::uint64_t hash, std::size_t place)
{
    return (hash & 0xFFFFFFFF00000000u) | static_cast<std::uint32_t>(place + 1);
}

}  // namespace

void JsonTreeBuilder::grow(KeyIndex& index, const Json::object_t::Container& members)
{
    // The size is a power of two and at least twice the member count, so hash & mask picks a slot
    // and the table stays at most half full; e.g. 40 members on an empty table: 64 < 80, so 128.
    std::size_t size = index.slots.empty() ? 64 : index.slots.size() * 2;
    while (size < members.size() * 2)
        size *= 2;
    index.slots.assign(size, 0);
    const std::size_t mask = size - 1;
    // Places 0 to used - 1 are entered again by linear probing; the caller sets used before the
    // call.
    for (std::size_t place = 0; place < index.used; ++place) {
        const std::uint64_t hash = hash_of(members[place].first);
        std::size_t slot = hash & mask;
        while (index.slots[slot] != 0)
            slot = (slot + 1) & mask;
        index.slots[slot] = slot_value(hash, place);
    }
}

std::size_t JsonTreeBuilder::find_or_enter(
    KeyIndex& index, const Json::object_t::Container& members, const std::string& key, bool& found)
{
    // Entering the members not indexed yet (all of them, the first time) keeps the
    // table in step with the object; the table is at most half full.
    if ((index.used + 1) * 2 > index.slots.size() || index.used < members.size()) {
        index.used = members.size();
        grow(index, members);
    }
    const std::size_t mask = index.slots.size() - 1;
    const std::uint64_t hash = hash_of(key);
    std::size_t slot = hash & mask;
    // The probe always ends, because a table at most half full always has a free slot.
    while (const std::uint64_t taken = index.slots[slot]) {
        const std::size_t place = (taken & 0xFFFFFFFFu) - 1;
        // The stored high halves are compared first, so most collisions cost no string comparison.
        if ((taken >> 32) == (hash >> 32) && members[place].first == key) {
            found = true;
            return place;
        }
        slot = (slot + 1) & mask;
    }
    found = false;
    // The new key gets the place members.size(), so the caller must append it to the object
    // straight away to keep the table in step.
    index.slots[slot] = slot_value(hash, members.size());
    ++index.used;
    return members.size();
}

JsonTreeBuilder::~JsonTreeBuilder()
{
    release_without_allocating(_root);
}

JsonTreeBuilder::Json* JsonTreeBuilder::add(Json value)
{
    if (_open.empty()) {
        _root = std::move(value);
        return &_root;
    }
    // Only the innermost open container grows while it is open, so the pointers to its ancestors
    // on the open stack stay valid.
    Json& parent = *_open.back().container;
    if (parent.is_array()) {
        auto& elements = parent.get_ref<Json::array_t&>();
        elements.push_back(std::move(value));
        return &elements.back();
    }
    *_member = std::move(value);
    return _member;
}

bool JsonTreeBuilder::open(Json value)
{
    // Depth is counted before the value is added: with a limit of 512, the 513th nested container
    // is refused, and returning false stops the parse.
    if (_open.size() >= _max_depth) {
        _too_deep = true;
        return false;
    }
    _open.push_back({add(std::move(value)), {}});
    return true;
}

bool JsonTreeBuilder::null()
{
    add(Json());
    return true;
}

bool JsonTreeBuilder::boolean(bool value)
{
    add(Json(value));
    return true;
}

bool JsonTreeBuilder::number_integer(Json::number_integer_t value)
{
    add(Json(value));
    return true;
}

bool JsonTreeBuilder::number_unsigned(Json::number_unsigned_t value)
{
    add(Json(value));
    return true;
}

bool JsonTreeBuilder::number_float(Json::number_float_t value, const std::string&)
{
    add(Json(value));
    return true;
}

bool JsonTreeBuilder::string(std::string& value)
{
    add(Json(std::move(value)));
    return true;
}

bool JsonTreeBuilder::binary(Json::binary_t& value)
{
    add(Json::binary(std::move(value)));  // JSON text holds none; for completeness
    return true;
}

bool JsonTreeBuilder::start_object(std::size_t)
{
    return open(Json::object());
}

bool JsonTreeBuilder::key(std::string& key)
{
    Open& object = _open.back();
    auto& members = json_members(*object.container);
    // Small objects are scanned. From INDEX_FROM members on, the object's index is used, and it is
    // built the first time it is needed.
    if (members.size() < INDEX_FROM) {
        for (auto& [name, value] : members) {
            if (name == key) {
                _member = &value;
                return true;
            }
        }
    } else {
        bool found = false;
        const std::size_t place = find_or_enter(object.index, members, key, found);
        if (found) {
            _member = &members[place].second;
            return true;
        }
    }
    // The key is appended at the very place find_or_enter entered for it.
    members.emplace_back(std::move(key), Json());
    _member = &members.back().second;
    return true;
}

bool JsonTreeBuilder::end_object()
{
    _open.pop_back();
    return true;
}

bool JsonTreeBuilder::start_array(std::size_t)
{
    return open(Json::array());
}

bool JsonTreeBuilder::end_array()
{
    _open.pop_back();
    return true;
}

bool JsonTreeBuilder::parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error)
{
    // Only the first message is kept; returning false ends the parse.
    if (_error.empty())
        _error = error.what();
    return false;
}

}  // namespace zarn
