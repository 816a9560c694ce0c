/*
 * Copies a levelled entry, watches its three cells, names it and prices it from the readings of
 * its level and modifier.
 */
#include "model/LevelledEntry.h"

#include "model/IntOr.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"

namespace zarn {

std::shared_ptr<LevelledEntry> LevelledEntry::clone() const
{
    // The copy gets fresh cells written from the old values, so no watcher of the original follows
    // it.
    auto copy = std::make_shared<LevelledEntry>(name, base_cost, custom_name);
    copy->level.set(level.get());
    copy->desc.set(desc.get());
    copy->modifier.set(modifier.get());
    return copy;
}

std::vector<Subscription> watch_entry_cells(LevelledEntry& entry, const std::function<void()>& on_write)
{
    std::vector<Subscription> watches;
    watches.reserve(3);
    watches.push_back(subscribe(entry.level, on_write));
    watches.push_back(subscribe(entry.desc, on_write));
    watches.push_back(subscribe(entry.modifier, on_write));
    return watches;
}

std::string item_display_name(const LevelledEntry& entry)
{
    return entry.custom_name.empty() ? display_name(entry.name) : entry.custom_name;
}

NumberResult entry_cost(const LevelledEntry& entry, const CompiledFormula* formula)
{
    const NumberResult level = number_or(entry.level);
    // A failed level reading stays as the cost, so attr_cost runs only with a number; the
    // modifier's reading is then accumulated into the cost.
    NumberResult cost = level ? attr_cost(entry.base_cost, *level, formula) : level;
    accumulate(cost, number_or(entry.modifier));
    return cost;
}

std::string whole_number_text(const ObservableText& cell)
{
    return figure_text(number_or(cell));
}

}  // namespace zarn
