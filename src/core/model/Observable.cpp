/*
 * Implements watcher lists and the cell types. WatcherList hands out increasing handles and keeps
 * each callback in its own heap slot. notify() walks the slots newest first. A removal during
 * notify only zeroes the slot's handle, and the slot is erased after the walk. notify() keeps a
 * flag on its stack that the destructor sets, so a watcher that destroys the cell stops the walk.
 * Each cell stores its value and then notifies. ObservableText caches its number reading until the
 * next set. ObservableInt updates its text and reading together.
 */
#include "model/Observable.h"

#include "model/IntOr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace zarn {

WatcherList::~WatcherList()
{
    // Tells a running notify() that the members it is about to touch are gone.
    if (_destroyed)
        *_destroyed = true;
}

WatchHandle WatcherList::add(std::function<void()> fn)
{
    // Handles start at 1, leaving 0 free to mark slots removed mid-notify.
    const WatchHandle handle = _next++;
    _slots.push_back(std::make_unique<Slot>(Slot{handle, std::move(fn)}));
    return handle;
}

void WatcherList::remove(WatchHandle handle)
{
    auto it =
        std::find_if(_slots.begin(), _slots.end(), [handle](const auto& s) { return s->handle == handle; });
    if (it == _slots.end())
        return;
    // Erasing now could destroy the std::function that is executing and shift the slots the loop
    // still indexes.
    if (_notifying) {
        // The slot may be running right now: mark it and tidy up afterwards.
        (*it)->handle = 0;
        _removed_during_notify = true;
    } else {
        _slots.erase(it);
    }
}

std::size_t WatcherList::size() const
{
    // Slots marked 0 are still stored until compaction, so they are left out of the count.
    return static_cast<std::size_t>(
        std::count_if(_slots.begin(), _slots.end(), [](const auto& s) { return s->handle != 0; }));
}

void WatcherList::compact()
{
    std::erase_if(_slots, [](const auto& s) { return s->handle == 0; });
    _removed_during_notify = false;
}

void WatcherList::notify()
{
    // Stops a write from inside a watcher of this same list from starting a second walk.
    if (_notifying)
        return;
    bool destroyed = false;
    _destroyed = &destroyed;
    _notifying = true;

    // Runs on return and when a watcher throws, so the list is never left marked as notifying.
    // When the owner was destroyed, it touches nothing.
    struct Reset {
        WatcherList* self;
        bool* destroyed;
        ~Reset()
        {
            if (*destroyed)
                return;
            self->_notifying = false;
            self->_destroyed = nullptr;
            if (self->_removed_during_notify)
                self->compact();
        }
    } reset{this, &destroyed};

    // Watchers added meanwhile sit beyond the starting index and wait for the next write.
    for (std::size_t i = _slots.size(); i-- > 0;) {
        Slot& slot = *_slots[i];
        if (slot.handle == 0)
            continue;
        slot.fn();
        if (destroyed)
            return;
    }
}

void ObservableText::set(std::string value)
{
    _value = std::move(value);
    // The cached number reading no longer matches the new text.
    _number_known = false;
    _watchers.notify();
}

std::optional<std::int64_t> ObservableText::whole_number() const
{
    // The reading is parsed on the first read after a write, then reused.
    if (!_number_known) {
        _number = parse_whole_number(_value);
        _number_known = true;
    }
    return _number;
}

void ObservableBool::set(bool value)
{
    _value = value;
    _watchers.notify();
}

ObservableInt::ObservableInt(std::int64_t value) : _text(std::to_string(value)), _reading(value)
{
}

void ObservableInt::set(std::int64_t value)
{
    _text = std::to_string(value);
    _reading = value;
    _watchers.notify();
}

void ObservableInt::set_text(std::string text)
{
    // Parsed before the move, while `text` still holds the value.
    _reading = read_integer(text);
    _text = std::move(text);
    _watchers.notify();
}

namespace {
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
}  // namespace

// Trace: " -2.9 " is trimmed to "-2.9", whole digits "2", one fraction digit, giving -2. ".5"
// gives 0 and "5." gives 5. "-", "." and "1e3" fail.
std::optional<std::int64_t> ObservableInt::read_integer(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '+' || text[0] == '-')
        ++i;
    const std::size_t int_begin = i;
    while (i < text.size() && is_digit(text[i]))
        ++i;
    const std::size_t int_end = i;
    std::size_t frac_digits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++frac_digits;
        }
    }
    // Fails on leftover characters, or when there are no digits on either side of the point.
    if (i != text.size() || (int_end == int_begin && frac_digits == 0))
        return std::nullopt;

    // Cut toward zero: only the whole part counts.
    std::uint64_t magnitude = 0;
    if (int_end > int_begin) {
        auto [end, ec] = std::from_chars(text.data() + int_begin, text.data() + int_end, magnitude);
        // A whole part beyond 64 unsigned bits fails here as out of range.
        if (ec != std::errc())
            return std::nullopt;
    }
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        // 2^63 is accepted only when negative; it is returned as the minimum directly because
        // negating it as int64 would overflow.
        if (magnitude > max + 1)
            return std::nullopt;
        return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min()
                                    : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > max)
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace zarn
