#pragma once
// One attribute or defect of a character or a mecha. Held by std::shared_ptr in
// the entry lists: the editors, the undo history and the summaries point at it.

#include "model/Observable.h"
#include "model/Subscription.h"
#include "formula/Number.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

class CompiledFormula;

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

// Watches the entry's cells (level, description, modifier) with `on_write`.
std::vector<Subscription> watch_entry_cells(LevelledEntry& entry, const std::function<void()>& on_write);

// The custom name when set, else the display name of the key.
std::string item_display_name(const LevelledEntry& entry);

// The entry's price: its cumulative cost at its level under `formula`, plus its
// modifier, with the level and the modifier read exactly from their cells (text
// that is no whole number counts as 0). A level or modifier too wide for the formula
// language, or a formula that fails, makes the figure an error.
NumberResult entry_cost(const LevelledEntry& entry, const CompiledFormula* formula);

// What a level or budget cell shows in a summary: its exact whole-number reading
// (0 for text that is none), or the failed figure's mark.
std::string whole_number_text(const ObservableText& cell);

}  // namespace zarn
