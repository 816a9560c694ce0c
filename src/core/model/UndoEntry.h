#pragma once
// One deletion in the undo history: the list the entry was deleted from, its
// position there and the entry itself. The list is held weakly: a mecha that is
// closed takes its lists with it, and the entry is then dropped at its turn.

#include "model/EntryList.h"

#include <cstddef>
#include <memory>
#include <variant>

namespace zarn {

struct UndoEntry {
    std::variant<std::weak_ptr<LevelledList>, std::weak_ptr<WeaponList>> list;
    std::size_t position = 0;
    std::variant<LevelledEntryPtr, WeaponEntryPtr> entry;
};

}  // namespace zarn
