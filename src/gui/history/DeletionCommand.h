#pragma once
// What the deletion commands share: one entry deleted from one list of a character
// or of one of its mecha. The list is held weakly: a mecha that is closed takes its
// lists with it, and a deletion from it is then used up at its turn without a
// visible change (the command makes itself obsolete, and the stack drops it).

#include "model/CharacterState.h"
#include "model/EntryList.h"

#include <QUndoCommand>

#include <cstddef>
#include <memory>
#include <optional>

namespace zarn {

template <class E>
class DeletionCommand : public QUndoCommand {
public:
    using List = EntryList<E>;

    // Deletes the entry at `position` of `list` when the history runs it (push).
    DeletionCommand(CharacterState& state, const std::shared_ptr<List>& list, std::size_t position)
        : _state(state),
          _list(list),
          _position(position),
          _entry(position < list->size() ? (*list)[position] : nullptr)
    {
    }

    // Deletes the entry; after an undo, wherever it stands in its list by then.
    void redo() override
    {
        const std::shared_ptr<List> list = _list.lock();
        const std::optional<std::size_t> at = list && _entry ? list->index_of(_entry.get()) : std::nullopt;
        if (!at) {
            setObsolete(true);
            return;
        }
        _position = *at;
        (void)list->erase(*at);
    }

    // Puts the entry back at its position, leaving the unsaved mark as it is.
    void undo() override
    {
        const std::shared_ptr<List> list = _list.lock();
        if (!list || !_state.restore_entry(*list, _position, _entry))
            setObsolete(true);
    }

private:
    CharacterState& _state;
    std::weak_ptr<List> _list;
    std::size_t _position;
    std::shared_ptr<E> _entry;
};

}  // namespace zarn
