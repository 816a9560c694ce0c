#pragma once
// An ordered list of entries with identity: the character and each mecha hold their
// lists through std::shared_ptr and never replace them, so editors and the undo
// history can keep pointing at a list while it is emptied and refilled.

#include "model/LevelledEntry.h"
#include "model/WeaponEntry.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace zarn {

template <class E>
class EntryList {
public:
    using Ptr = std::shared_ptr<E>;

    EntryList() = default;
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    const Ptr& operator[](std::size_t i) const { return _items[i]; }
    const Ptr& at(std::size_t i) const { return _items.at(i); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    void push_back(Ptr entry) { _items.push_back(std::move(entry)); }
    // A position past the end appends.
    void insert(std::size_t pos, Ptr entry)
    {
        pos = std::min(pos, _items.size());
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
    }
    // Removes and returns the entry at pos (null when pos is out of range).
    Ptr erase(std::size_t pos)
    {
        if (pos >= _items.size())
            return nullptr;
        Ptr entry = std::move(_items[pos]);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(pos));
        return entry;
    }
    void clear() { _items.clear(); }
    std::optional<std::size_t> index_of(const E* entry) const
    {
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i].get() == entry)
                return i;
        return std::nullopt;
    }

private:
    std::vector<Ptr> _items;
};

using LevelledList = EntryList<LevelledEntry>;
using WeaponList = EntryList<WeaponEntry>;
using LevelledListPtr = std::shared_ptr<LevelledList>;
using WeaponListPtr = std::shared_ptr<WeaponList>;

}  // namespace zarn
