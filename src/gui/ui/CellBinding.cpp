#include "ui/CellBinding.h"

namespace zarn {

void CellBinding::bind(TextCellRef cell, std::function<void()> on_write)
{
    unbind();
    auto token = std::make_shared<int>(0);
    m_cell = cell;
    m_alive = token;
    m_handle = cell.add_watcher([token, fn = std::move(on_write)] { fn(); });
}

void CellBinding::unbind()
{
    if (cell_alive())
        m_cell.remove_watcher(m_handle);
    m_cell = TextCellRef();
    m_handle = 0;
    m_alive.reset();
}

} // namespace zarn
