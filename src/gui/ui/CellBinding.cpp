#include "ui/CellBinding.h"

namespace zarn {

void CellBinding::bind(TextCellRef cell, std::function<void()> on_write)
{
    unbind();
    auto token = std::make_shared<int>(0);
    _cell = cell;
    _alive = token;
    _handle = cell.add_watcher([token, fn = std::move(on_write)] { fn(); });
}

void CellBinding::unbind()
{
    if (cell_alive())
        _cell.remove_watcher(_handle);
    _cell = TextCellRef();
    _handle = 0;
    _alive.reset();
}

}  // namespace zarn
