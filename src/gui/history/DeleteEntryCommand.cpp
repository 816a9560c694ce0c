/*
 * Constructs the levelled-entry deletion by passing state, list and position straight to
 * DeletionCommand.
 */
#include "history/DeleteEntryCommand.h"

namespace zarn {

DeleteEntryCommand::DeleteEntryCommand(
    CharacterState& state, const LevelledEntriesPtr& list, std::size_t position)
    : DeletionCommand(state, list, position)
{
}

}  // namespace zarn
