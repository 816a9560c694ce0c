#include "util/JsonTreeBuilder.h"

#include "util/JsonAppend.h"

#include <utility>

namespace zarn {

namespace {

// Below this many members a linear search is cheaper than keeping an index.
constexpr std::size_t INDEX_FROM = 16;

}  // namespace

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
    if (members.size() < INDEX_FROM) {
        for (auto& [name, value] : members) {
            if (name == key) {
                _member = &value;
                return true;
            }
        }
    } else {
        if (object.index.empty())
            for (std::size_t i = 0; i < members.size(); ++i)
                object.index.emplace(members[i].first, i);
        const auto [it, added] = object.index.emplace(key, members.size());
        if (!added) {
            _member = &members[it->second].second;
            return true;
        }
    }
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
    if (_error.empty())
        _error = error.what();
    return false;
}

}  // namespace zarn
