#pragma once
// One watcher that a widget puts on a cell, removed again when the widget re-binds
// or dies. Cells and widgets have independent lives: a cell may be destroyed while a
// widget still points at it (a list entry deleted before its row is re-bound), and a
// widget may die while its cell lives on. The binding's Subscription knows whether
// its cell still exists, and the binding hands out the cell only then.

#include "model/Subscription.h"
#include "ui/TextCellRef.h"

#include <functional>

namespace zarn {

class CellBinding {
public:
    CellBinding() = default;
    CellBinding(const CellBinding&) = delete;
    CellBinding& operator=(const CellBinding&) = delete;

    // Removes any previous watcher, then watches `cell` with `on_write`.
    void bind(TextCellRef cell, std::function<void()> on_write);
    // Removes the watcher if its cell still exists; forgets the cell either way.
    void unbind();

    // The cell while it exists, else an invalid reference.
    TextCellRef cell() const { return cell_alive() ? _cell : TextCellRef(); }
    bool cell_alive() const { return _watch.active(); }

private:
    TextCellRef _cell;
    Subscription _watch;
};

}  // namespace zarn
