/*
 * Keeps the values in a vector in insertion order and a hash map from each key to its position in
 * that vector. Entries are only added or cleared all at once, so every stored position stays
 * valid.
 */
#pragma once
// A map that keeps its keys in insertion order. Assigning to a key that is already
// present replaces the value and keeps the key's place.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarn {

template <class V>
class OrderedMap {
public:
    using value_type = std::pair<std::string, V>;

    // A missing key is appended with a default-constructed V. The returned reference, like a
    // pointer from find, may be invalidated by a later insertion that grows the vector.
    V& operator[](const std::string& key)
    {
        auto it = _index.find(key);
        if (it != _index.end())
            return _items[it->second].second;
        _index.emplace(key, _items.size());
        _items.emplace_back(key, V{});
        return _items.back().second;
    }
    void set(const std::string& key, V value) { (*this)[key] = std::move(value); }

    const V* find(const std::string& key) const
    {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    V* find(const std::string& key)
    {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    bool contains(const std::string& key) const { return _index.count(key) != 0; }

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    void clear()
    {
        _items.clear();
        _index.clear();
    }

    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }
    // i must be below size(); there is no bounds check.
    const value_type& at_index(std::size_t i) const { return _items[i]; }

private:
    std::vector<value_type> _items;
    std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace zarn
