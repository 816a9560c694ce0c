#pragma once
// One watcher on one cell, owned: the watcher goes when its Subscription is reset,
// reassigned or destroyed. A subscription moves (the watcher stays, the moved-from
// one holds nothing) and is never copied.
//
// The cell and the subscription may die in either order. The watcher that
// subscribe() puts on the cell carries a token; the subscription holds the token
// only weakly. A cell destroys its watchers with itself, so once the token has
// expired the cell is gone and reset() leaves it alone; while the token lives, so
// does the cell, and reset() removes the watcher. Resetting from inside a watcher of
// the same cell, the running one included, is safe (see Observable.h).
//
//   Subscription name_watch = subscribe(entry->name, [this] { show_name(); });
//   ...
//   name_watch.reset();       // or let it go out of scope

#include "model/Observable.h"

#include <functional>
#include <memory>
#include <utility>

namespace zarn {

class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { take(other); }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    // Removes the watcher if its cell still exists; holds nothing afterwards.
    void reset();
    // Whether the watcher is still on its cell: false once reset or moved from, and
    // once the cell is gone.
    bool active() const { return !_alive.expired(); }

    template <class Cell>
    friend Subscription subscribe(Cell& cell, std::function<void()> on_write);

private:
    using Remove = void (*)(void* cell, WatchHandle handle);

    void take(Subscription& other) noexcept
    {
        _alive = std::move(other._alive);
        _cell = std::exchange(other._cell, nullptr);
        _remove = std::exchange(other._remove, nullptr);
        _handle = std::exchange(other._handle, 0);
    }

    std::weak_ptr<const void> _alive;
    void* _cell = nullptr;
    Remove _remove = nullptr;
    WatchHandle _handle = 0;
};

// Watches `cell` (ObservableText, ObservableInt or ObservableBool) with `on_write`
// until the returned subscription lets go.
template <class Cell>
[[nodiscard]] Subscription subscribe(Cell& cell, std::function<void()> on_write)
{
    auto token = std::make_shared<const char>('\0');
    Subscription sub;
    sub._alive = token;
    sub._cell = &cell;
    sub._remove = [](void* watched, WatchHandle handle) {
        static_cast<Cell*>(watched)->remove_watcher(handle);
    };
    sub._handle = cell.add_watcher([token = std::move(token), fn = std::move(on_write)] { fn(); });
    return sub;
}

}  // namespace zarn
