#pragma once
// The deletion of one attribute or defect, of the character or of one of its mecha.

#include "history/DeletionCommand.h"

namespace zarn {

class DeleteEntryCommand : public DeletionCommand<LevelledEntry> {
public:
    DeleteEntryCommand(CharacterState& state, const LevelledEntriesPtr& list, std::size_t position);
};

}  // namespace zarn
