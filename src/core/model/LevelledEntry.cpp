#include "model/LevelledEntry.h"

#include "rules/RuleTables.h"

namespace zarn {

std::shared_ptr<LevelledEntry> LevelledEntry::clone() const
{
    auto copy = std::make_shared<LevelledEntry>(name, base_cost, custom_name);
    copy->level.set(level.get());
    copy->desc.set(desc.get());
    copy->modifier.set(modifier.get());
    return copy;
}

std::string item_display_name(const LevelledEntry& entry)
{
    return entry.custom_name.empty() ? display_name(entry.name) : entry.custom_name;
}

}  // namespace zarn
