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

    V& operator[](const std::string& key)
    {
        auto it = m_index.find(key);
        if (it != m_index.end())
            return m_items[it->second].second;
        m_index.emplace(key, m_items.size());
        m_items.emplace_back(key, V{});
        return m_items.back().second;
    }
    void set(const std::string& key, V value) { (*this)[key] = std::move(value); }

    const V* find(const std::string& key) const
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_items[it->second].second;
    }
    V* find(const std::string& key)
    {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_items[it->second].second;
    }
    bool contains(const std::string& key) const { return m_index.count(key) != 0; }

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear()
    {
        m_items.clear();
        m_index.clear();
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    const value_type& at_index(std::size_t i) const { return m_items[i]; }

private:
    std::vector<value_type> m_items;
    std::unordered_map<std::string, std::size_t> m_index;
};

} // namespace zarn
