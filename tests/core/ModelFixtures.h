/*
 * ModelTest's SetUp puts the fixture rules in force before every test that derives from it, so
 * entries are built and figured under those rules. levelled and weapon make shared entries whose
 * level and modifier are set as text, and text flattens a figure or its failure into one string
 * for comparison.
 */
#pragma once
// Shared by the model tests: the small rules file of tests/fixtures/model put in
// force, and short ways to make entries.

#include "TestSupport.h"

#include "model/CharacterState.h"
#include "model/LevelledEntry.h"
#include "model/WeaponEntry.h"
#include "rules/RulesConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zarn::test {

inline void apply_model_rules()
{
    const auto status = apply_rules_file(fixture("model/zarn2nd_config_test.toml"), "test");
    // ASSERT_TRUE needs a function returning void, and shows the status's error text with the
    // failure.
    ASSERT_TRUE(status.ok()) << status.error();
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { apply_model_rules(); }
};

inline LevelledEntryPtr levelled(const std::string& name, std::int64_t base_cost, const std::string& level,
    const std::string& modifier = "0")
{
    auto entry = std::make_shared<LevelledEntry>(name, Number::integer(base_cost));
    entry->level.set(level);
    entry->modifier.set(modifier);
    return entry;
}

using Refs = std::vector<std::pair<std::string, std::int64_t>>;

inline WeaponEntryPtr weapon(const std::string& level, bool gear = false, const Refs& advantages = {},
    const Refs& defects = {}, const std::string& modifier = "0")
{
    auto entry = std::make_shared<WeaponEntry>();
    entry->level.set(level);
    entry->modifier.set(modifier);
    entry->gear.set(gear);
    // Each pair is a name and its level, appended in the order given.
    for (const auto& [name, lv] : advantages)
        entry->advantages.emplace_back(name, lv);
    for (const auto& [name, lv] : defects)
        entry->defects.emplace_back(name, lv);
    return entry;
}

inline std::string text(const NumberResult& figure)
{
    // A figure prints as its own text; a failure with error "x" prints as "error: x".
    return figure ? figure->text() : "error: " + figure.error();
}

}  // namespace zarn::test
