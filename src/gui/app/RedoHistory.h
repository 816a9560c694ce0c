#pragma once
// Redo of deletions for one character: each deletion that undo brought back can be
// deleted again (Ctrl+Y), newest first, and goes back onto the state's
// undo history. Any new change to the character empties it (the tab tells it).

#include "model/UndoEntry.h"

#include <vector>

namespace zarn {

class CharacterState;

class RedoHistory {
public:
    // Undo through this: restores the newest deletion (CharacterState::pop_undo) and
    // remembers it for redo. False when there was nothing to undo.
    bool undo(CharacterState& state);
    // Deletes again the entry restored last, wherever it stands in its list now, and
    // puts the deletion back onto the undo history; the character is marked unsaved,
    // as the deletion marked it. False when there is nothing to redo; an entry no
    // longer in its list (its mecha closed, the character reloaded) is dropped (true).
    bool redo(CharacterState& state);
    void clear() { _entries.clear(); }
    std::size_t size() const { return _entries.size(); }

private:
    std::vector<UndoEntry> _entries;  // newest last
};

}  // namespace zarn
