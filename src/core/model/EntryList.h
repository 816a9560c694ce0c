#pragma once
// An ordered list of entries with identity: the character and each mecha hold their
// lists and never replace them, so editors and the deletion history can keep
// pointing at a list while it is emptied and refilled.
//
// A list reports its own changes, as a cell does:
//  - its watchers (add_watcher, or subscribe(list, ...)) run once after every change
//    of the list itself: an entry added, removed or moved, the whole list refilled;
//  - the watchers of edits() run after every write to a cell of an entry in the
//    list, and when someone changed an entry's plain values in place and says so
//    with entry_changed() (a levelled entry's base cost, a weapon's advantages and
//    defects).
// An entry leaving the list (erase, clear, a refill) is no longer watched.

#include "model/LevelledEntry.h"
#include "model/Observable.h"
#include "model/Subscription.h"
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
    const Ptr& back() const { return _items.back(); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    WatchHandle add_watcher(std::function<void()> fn) { return _changed.add(std::move(fn)); }
    void remove_watcher(WatchHandle handle) { _changed.remove(handle); }
    std::size_t watcher_count() const { return _changed.size(); }
    Notifier& edits() { return _edits; }
    // An entry of the list was changed in place outside its cells.
    void entry_changed() { _edits.notify(); }

    void push_back(Ptr entry) { insert(_items.size(), std::move(entry)); }
    // A position past the end appends.
    void insert(std::size_t pos, Ptr entry)
    {
        pos = std::min(pos, _items.size());
        std::vector<Subscription> watches = watch(*entry);
        _items.reserve(_items.size() + 1);
        _watches.reserve(_watches.size() + 1);
        _items.insert(_items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
        _watches.insert(_watches.begin() + static_cast<std::ptrdiff_t>(pos), std::move(watches));
        _changed.notify();
    }
    // Removes and returns the entry at pos (null when pos is out of range).
    Ptr erase(std::size_t pos)
    {
        if (pos >= _items.size())
            return nullptr;
        Ptr entry = take(pos);
        _changed.notify();
        return entry;
    }
    // Moves the entry at `from` to position `to`; nothing when either is out of range.
    void move(std::size_t from, std::size_t to)
    {
        if (from >= _items.size() || to >= _items.size() || from == to)
            return;
        const auto at = [](auto& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
        if (from < to) {
            std::rotate(at(_items, from), at(_items, from + 1), at(_items, to + 1));
            std::rotate(at(_watches, from), at(_watches, from + 1), at(_watches, to + 1));
        } else {
            std::rotate(at(_items, to), at(_items, from), at(_items, from + 1));
            std::rotate(at(_watches, to), at(_watches, from), at(_watches, from + 1));
        }
        _changed.notify();
    }
    void clear()
    {
        _items.clear();
        _watches.clear();
        _changed.notify();
    }
    // Refills the list with `entries` (taken; `entries` is left empty), reporting
    // once. Fails only for memory, before anything changes; then only the watchers
    // can fail.
    void assign(std::vector<Ptr>& entries)
    {
        std::vector<std::vector<Subscription>> watches;
        watches.reserve(entries.size());
        for (const Ptr& entry : entries)
            watches.push_back(watch(*entry));
        _items.swap(entries);
        _watches.swap(watches);
        entries.clear();
        watches.clear();
        _changed.notify();
    }
    std::optional<std::size_t> index_of(const E* entry) const
    {
        for (std::size_t i = 0; i < _items.size(); ++i)
            if (_items[i].get() == entry)
                return i;
        return std::nullopt;
    }

private:
    std::vector<Subscription> watch(E& entry)
    {
        return watch_entry_cells(entry, [this] { _edits.notify(); });
    }
    Ptr take(std::size_t pos)
    {
        Ptr entry = std::move(_items[pos]);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(pos));
        _watches.erase(_watches.begin() + static_cast<std::ptrdiff_t>(pos));
        return entry;
    }

    std::vector<Ptr> _items;
    std::vector<std::vector<Subscription>> _watches;  // on the cells of each entry
    WatcherList _changed;
    Notifier _edits;
};

using LevelledEntries = EntryList<LevelledEntry>;
using WeaponEntries = EntryList<WeaponEntry>;
using LevelledEntriesPtr = std::shared_ptr<LevelledEntries>;
using WeaponEntriesPtr = std::shared_ptr<WeaponEntries>;

}  // namespace zarn
