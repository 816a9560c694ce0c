#pragma once
// A reference to a cell that an input widget shows as text: a text cell, or an
// integer cell (which keeps whatever was typed). Copyable; compares by identity.

#include "model/Observable.h"
#include "model/Subscription.h"

#include <functional>
#include <string>
#include <variant>

namespace zarn {

class TextCellRef {
public:
    TextCellRef() = default;
    TextCellRef(ObservableText& cell) : _cell(&cell) { }
    TextCellRef(ObservableInt& cell) : _cell(&cell) { }

    bool valid() const;
    std::string text() const;
    void set_text(std::string text) const;
    // Whether the text reads as a whole number: the lenient integer rule for a text
    // cell, the cell's own reading for an integer cell.
    bool reads_as_integer() const;

    // Watches the cell until the subscription lets go (nothing for no cell).
    [[nodiscard]] Subscription subscribe(std::function<void()> on_write) const;

    bool operator==(const TextCellRef& other) const { return _cell == other._cell; }

private:
    std::variant<std::monostate, ObservableText*, ObservableInt*> _cell;
};

}  // namespace zarn
