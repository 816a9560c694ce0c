/*
 * Keeps the undo entries that undo() brought back, newest last, so that redo() can delete each
 * again and return it to CharacterState's undo history.
 */
#include "app/RedoHistory.h"

#include "model/CharacterState.h"

#include <optional>

namespace zarn {

bool RedoHistory::undo(CharacterState& state)
{
    const UndoEntry* newest = state.newest_undo();
    if (!newest)
        return false;
    // Copied before pop_undo is called, so the entry kept for redo does not depend on the state's
    // history.
    UndoEntry restored = *newest;
    if (!state.pop_undo())
        return false;
    _entries.push_back(std::move(restored));
    return true;
}

bool RedoHistory::redo(CharacterState& state)
{
    if (_entries.empty())
        return false;
    UndoEntry entry = std::move(_entries.back());
    _entries.pop_back();
    // The entry names its list through a weak pointer. A list that no longer exists, an entry of
    // another type or an item no longer in the list deletes nothing. In each of these cases the
    // entry is still dropped and redo returns true.
    std::visit(
        [&](auto& weak) {
            auto list = weak.lock();
            if (!list)
                return;
            using Ptr = typename std::decay_t<decltype(*list)>::Ptr;
            const auto* deleted = std::get_if<Ptr>(&entry.entry);
            if (!deleted)
                return;
            const std::optional<std::size_t> at = list->index_of(deleted->get());
            if (!at)
                return;
            state.push_undo(list, *at, list->erase(*at));
            state.set_unsaved(true);
        },
        entry.list);
    return true;
}

}  // namespace zarn
