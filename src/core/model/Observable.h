#pragma once
// Observable cells: a value plus the watchers that run whenever it is written.
//
// Rules every user of a cell can rely on:
//  - set() stores the value and then calls the watchers synchronously, the most
//    recently added first, also when the new value equals the old one;
//  - a write to a cell from inside one of its own watchers stores the value but does
//    not call the watchers again (writes to other cells do call theirs);
//  - add_watcher() returns a handle; remove_watcher(handle) removes exactly that
//    watcher. Removing any watcher, the running one included, while the watchers
//    run is safe; a removed watcher that has not run yet is not called. Watchers
//    added while the watchers run are first called at the next write;
//  - a cell may even be destroyed by one of its own watchers: the remaining
//    watchers are then skipped.
// Cells have identity (widgets and editors bind to them), so they are neither
// copied nor moved.
//
//   ObservableText name{"New Character"};
//   WatchHandle h = name.add_watcher([&] { label.setText(name.get()); });
//   name.set("Ann");          // the watcher runs here
//   name.remove_watcher(h);

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarn {

// Identifies one registration; 0 is never handed out.
using WatchHandle = std::uint64_t;

// The watcher list shared by every kind of cell.
class WatcherList {
public:
    WatcherList() = default;
    WatcherList(const WatcherList&) = delete;
    WatcherList& operator=(const WatcherList&) = delete;
    ~WatcherList();

    WatchHandle add(std::function<void()> fn);
    void remove(WatchHandle handle);
    std::size_t size() const;
    bool notifying() const { return _notifying; }

    // Runs the watchers newest first, unless they are running already.
    void notify();

private:
    struct Slot {
        WatchHandle handle;
        std::function<void()> fn;  // kept while it runs, even once removed
    };
    void compact();

    // Slots live on the heap so that a running watcher stays put when another is added.
    std::vector<std::unique_ptr<Slot>> _slots;
    WatchHandle _next = 1;
    bool _notifying = false;
    bool _removed_during_notify = false;
    bool* _destroyed = nullptr;  // set while notifying, so a watcher may destroy the cell
};

// A text cell (names, typed numbers, descriptions, formula keys).
class ObservableText {
public:
    explicit ObservableText(std::string value = {}) : _value(std::move(value)) { }
    ObservableText(const ObservableText&) = delete;
    ObservableText& operator=(const ObservableText&) = delete;

    const std::string& get() const { return _value; }
    void set(std::string value);

    WatchHandle add_watcher(std::function<void()> fn) { return _watchers.add(std::move(fn)); }
    void remove_watcher(WatchHandle handle) { _watchers.remove(handle); }
    std::size_t watcher_count() const { return _watchers.size(); }

    // The whole-number reading of the text (see int_or), worked out once per write:
    // totals read the same cells many times between two keystrokes.
    std::optional<std::int64_t> whole_number() const;

private:
    std::string _value;
    mutable std::optional<std::int64_t> _number;
    mutable bool _number_known = false;
    WatcherList _watchers;
};

// A flag cell (a weapon's gear flag).
class ObservableBool {
public:
    explicit ObservableBool(bool value = false) : _value(value) { }
    ObservableBool(const ObservableBool&) = delete;
    ObservableBool& operator=(const ObservableBool&) = delete;

    bool get() const { return _value; }
    void set(bool value);

    WatchHandle add_watcher(std::function<void()> fn) { return _watchers.add(std::move(fn)); }
    void remove_watcher(WatchHandle handle) { _watchers.remove(handle); }
    std::size_t watcher_count() const { return _watchers.size(); }

private:
    bool _value;
    WatcherList _watchers;
};

// An integer cell (skill levels and modifiers). It holds whatever was put into it,
// also half-typed text from a spin box; get() reads it as an integer: a whole
// number, or a decimal number cut toward zero ("2.9" is 2, "-2.9" is -2), with
// blanks allowed at both ends. Any other text, the empty text included, and whole
// numbers beyond 64 bits make the reading fail (nullopt).
class ObservableInt {
public:
    explicit ObservableInt(std::int64_t value = 0);
    ObservableInt(const ObservableInt&) = delete;
    ObservableInt& operator=(const ObservableInt&) = delete;

    std::optional<std::int64_t> get() const { return _reading; }
    // What the cell holds as text ("3" after set(3)).
    const std::string& text() const { return _text; }

    void set(std::int64_t value);
    void set_text(std::string text);

    WatchHandle add_watcher(std::function<void()> fn) { return _watchers.add(std::move(fn)); }
    void remove_watcher(WatchHandle handle) { _watchers.remove(handle); }
    std::size_t watcher_count() const { return _watchers.size(); }

    // The reading rule on its own.
    static std::optional<std::int64_t> read_integer(std::string_view text);

private:
    std::string _text;
    std::optional<std::int64_t> _reading;
    WatcherList _watchers;
};

// A change that carries no value: whoever makes the change calls notify(), the
// watchers run as a cell's do (newest first, not again from inside themselves).
// subscribe() takes it like a cell.
class Notifier {
public:
    Notifier() = default;
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    void notify() { _watchers.notify(); }

    WatchHandle add_watcher(std::function<void()> fn) { return _watchers.add(std::move(fn)); }
    void remove_watcher(WatchHandle handle) { _watchers.remove(handle); }
    std::size_t watcher_count() const { return _watchers.size(); }

private:
    WatcherList _watchers;
};

}  // namespace zarn
