#pragma once
// One attribute or defect of a character or a mecha. Held by std::shared_ptr in
// the entry lists: the editors, the undo history and the summaries point at it.

#include "model/Observable.h"
#include "formula/Number.h"

#include <memory>
#include <string>

namespace zarn {

struct LevelledEntry {
    std::string name;  // English key of the attribute or defect
    std::string custom_name;  // the player's own name ("Unique Attribute", "Unique Defect")
    Number base_cost;  // cost per level chosen from the rules file's costs
    ObservableText level{"1"};
    ObservableText desc;
    ObservableText modifier{"0"};

    LevelledEntry() = default;
    LevelledEntry(std::string name_, Number base_cost_, std::string custom_name_ = {})
        : name(std::move(name_)), custom_name(std::move(custom_name_)), base_cost(std::move(base_cost_))
    {
    }
    LevelledEntry(const LevelledEntry&) = delete;
    LevelledEntry& operator=(const LevelledEntry&) = delete;

    // A new entry with new cells holding the same values (no watchers).
    std::shared_ptr<LevelledEntry> clone() const;
};

using LevelledEntryPtr = std::shared_ptr<LevelledEntry>;

// The custom name when set, else the display name of the key.
std::string item_display_name(const LevelledEntry& entry);

}  // namespace zarn
