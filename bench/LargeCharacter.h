/*
 * Fills a character state with repeated entries taken from the rule tables in force, for the
 * benchmarks. Each entry cycles through its table by index modulo the table's size, and levels
 * cycle too, so rows differ. Mecha come from the state and are filled before they are appended.
 */
#pragma once
// A large character made from the rule tables in force, for the interface
// benchmarks: 300 attributes, 100 weapons, 60 defects and 10 mecha of 40 entries.

#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "rules/RuleTables.h"

#include <memory>
#include <string>
#include <vector>

namespace zarn::bench {

inline void fill_large_character(CharacterState& state)
{
    const RuleTables& tables = rules();
    auto levelled = [](const std::vector<CostedEntry>& from, std::size_t i) {
        // The table must hold at least one row, since the index is taken modulo its size. The base
        // cost is the row's first cost, or 1 when it has none.
        const CostedEntry& row = from[i % from.size()];
        auto entry = std::make_shared<LevelledEntry>(
            row.key, Number::integer(row.costs.empty() ? 1 : row.costs.front()));
        // Levels cycle from 1 to 5: i = 7 gives level 3.
        entry->level.set(std::to_string(1 + i % 5));
        return entry;
    };
    auto weapon = [&tables](std::size_t i) {
        auto entry = std::make_shared<WeaponEntry>();
        entry->name.set("Weapon " + std::to_string(i));
        entry->level.set(std::to_string(1 + i % 4));
        // The advantage is added only when the table has rows. For example, i = 3 with two
        // advantages takes the second.
        if (!tables.WEAPON_ADVANTAGES.empty())
            entry->advantages.push_back(
                WeaponModRef{tables.WEAPON_ADVANTAGES[i % tables.WEAPON_ADVANTAGES.size()].key, 1});
        return entry;
    };
    for (std::size_t i = 0; i < 300; ++i)
        state.attributes->push_back(levelled(tables.ATTRIBUTES, i));
    for (std::size_t i = 0; i < 100; ++i)
        state.weapons->push_back(weapon(i));
    for (std::size_t i = 0; i < 60; ++i)
        state.defects->push_back(levelled(tables.DEFECTS, i));
    for (int m = 0; m < 10; ++m) {
        auto mecha = state.new_mecha();
        // Each mecha gets 20 attributes, 10 weapons and 10 defects, 40 entries in all.
        for (std::size_t i = 0; i < 20; ++i)
            mecha->attributes->push_back(levelled(tables.MECHA_ATTRIBUTES, i));
        for (std::size_t i = 0; i < 10; ++i)
            mecha->weapons->push_back(weapon(i));
        for (std::size_t i = 0; i < 10; ++i)
            mecha->defects->push_back(levelled(tables.MECHA_DEFECTS, i));
        state.mechas.push_back(mecha);
    }
}

}  // namespace zarn::bench
