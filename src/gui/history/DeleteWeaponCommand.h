#pragma once
// The deletion of one weapon, of the character or of one of its mecha, with its
// advantages and defects.

#include "history/DeletionCommand.h"

namespace zarn {

class DeleteWeaponCommand : public DeletionCommand<WeaponEntry> {
public:
    DeleteWeaponCommand(CharacterState& state, const WeaponEntriesPtr& list, std::size_t position);
};

}  // namespace zarn
