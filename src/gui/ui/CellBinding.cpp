/*
 * Keeps at most one watcher, because bind drops the previous subscription before it stores the new
 * cell.
 */
#include "ui/CellBinding.h"

namespace zarn {

void CellBinding::bind(TextCellRef cell, std::function<void()> on_write)
{
    unbind();
    _cell = cell;
    _watch = cell.subscribe(std::move(on_write));
}

void CellBinding::unbind()
{
    _watch.reset();
    _cell = TextCellRef();
}

}  // namespace zarn
