/*
 * Constructs the weapon deletion by passing state, list and position straight to DeletionCommand.
 */
#include "history/DeleteWeaponCommand.h"

namespace zarn {

DeleteWeaponCommand::DeleteWeaponCommand(
    CharacterState& state, const WeaponEntriesPtr& list, std::size_t position)
    : DeletionCommand(state, list, position)
{
}

}  // namespace zarn
