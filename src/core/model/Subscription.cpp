#include "model/Subscription.h"

namespace zarn {

void Subscription::reset()
{
    // Forget everything before removing: the removal destroys the watcher and its
    // captures, and the subscription must already read as empty if they look at it.
    const bool cell_alive = active();
    void* cell = std::exchange(_cell, nullptr);
    const Remove remove = std::exchange(_remove, nullptr);
    const WatchHandle handle = std::exchange(_handle, 0);
    _alive.reset();
    if (cell_alive && remove)
        remove(cell, handle);
}

}  // namespace zarn
