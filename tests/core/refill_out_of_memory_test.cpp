// Loading a record into a character or a mecha is all or nothing, also when memory
// runs out. Every allocation of this test program goes through the operator new
// below; a test makes the n-th allocation of a load fail, for every n until the load
// succeeds, and checks each time that the state is exactly as it was: values, the
// unsaved flag, the saved texts, the entries and mecha (the same
// objects), the cells' watchers. The change callback and a watcher allocate too,
// like the interface's, so failures while the new state is put in place are tried.

#include "ModelFixtures.h"

#include "model/MechaState.h"
#include "util/FileIo.h"
#include "util/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// -1: no failure armed; otherwise the number of allocations still to succeed.
long g_allocations_before_failure = -1;

void* allocate(std::size_t size)
{
    if (g_allocations_before_failure == 0) {
        g_allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (g_allocations_before_failure > 0)
        --g_allocations_before_failure;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace zarn::test {
namespace {

using Json = nlohmann::ordered_json;

Json json(std::string_view text)
{
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed ? *parsed : Json();
}

const char* const MECHA_RECORD = R"({"name": "Walker", "mp_total": "60", "details": "tall",
    "attributes": [{"name": "Hull Plating", "base_cost": 2, "level": "3", "desc": "thick"}],
    "weapons": [{"name": "Cannon", "level": "2", "advantages": ["Devastating", ["Heavy", 2]]}],
    "defects": [{"name": "Leaky", "base_cost": 1}]})";

Json character_record()
{
    return json(std::string(R"({"name": "Kara Strike", "cp_total": "40", "stat_formula": "Cheap",
        "attr_formula": "Double", "body": "5", "mind": 6, "soul": "7", "hp_mod": "1", "sv_mod": "-2",
        "sp_total": "25", "char_details": "A pilot from the outer rings.", "equip_notes": "Spare fuel.",
        "skill_setting": "Space",
        "skill_levels": {"Piloting": 3, "Athletics": "2.5"}, "skill_descs": {"Piloting": "ace"},
        "skill_mods": {"Driving": true}, "combat_levels": {"Melee Attack": 2},
        "combat_descs": {"Melee Defence": "shield"}, "combat_mods": {"Melee Attack": -1},
        "attributes": [{"name": "Flight", "base_cost": 4, "level": "2"},
                       {"name": "Unique Attribute", "custom_name": "Luck", "base_cost": 1}],
        "weapons": [{"name": "Blade", "gear": true, "advantages": ["Accurate"], "defects": [["Slow", 1]]}],
        "defects": [{"name": "Frail", "base_cost": 2, "level": "1"}],
        "mechas": [)")
        + MECHA_RECORD + ", {\"name\": \"Bike\"}]}");
}

// Everything a load must leave as it was when it fails.
struct Snapshot {
    std::string record;
    bool unsaved = false;
    std::string saved_details;
    std::string saved_notes;
    std::vector<const void*> objects;  // entries and mecha, by identity
    std::vector<std::size_t> watchers;

    bool operator==(const Snapshot&) const = default;
};

void add_entries(Snapshot& s, const LevelledEntries& list)
{
    for (const auto& entry : list)
        s.objects.push_back(entry.get());
    s.objects.push_back(nullptr);
}

void add_entries(Snapshot& s, const WeaponEntries& list)
{
    for (const auto& entry : list)
        s.objects.push_back(entry.get());
    s.objects.push_back(nullptr);
}

Snapshot snapshot_of(const MechaState& mecha)
{
    Snapshot s;
    s.record = mecha.to_dict().dump();
    s.unsaved = mecha.owner().unsaved();
    add_entries(s, *mecha.attributes);
    add_entries(s, *mecha.weapons);
    add_entries(s, *mecha.defects);
    s.watchers = {mecha.name.watcher_count(), mecha.mp_total.watcher_count(), mecha.details.watcher_count()};
    return s;
}

Snapshot snapshot_of(const CharacterState& state)
{
    Snapshot s;
    const auto record = state.to_dict();
    s.record = record ? record->dump() : record.error();
    s.unsaved = state.unsaved();
    s.saved_details = state.saved_details();
    s.saved_notes = state.saved_notes();
    add_entries(s, *state.attributes);
    add_entries(s, *state.weapons);
    add_entries(s, *state.defects);
    for (const auto& mecha : state.mechas) {
        s.objects.push_back(mecha.get());
        const Snapshot inner = snapshot_of(*mecha);
        s.record += inner.record;
        s.objects.insert(s.objects.end(), inner.objects.begin(), inner.objects.end());
    }
    s.watchers = {state.char_name.watcher_count(), state.body.watcher_count(),
        state.char_details.watcher_count(), state.skill_levels.find("Piloting")->get()->watcher_count()};
    return s;
}

// Loads with the n-th allocation failing, for n = 0, 1, ... until a load gets
// through; every failed load must leave `snapshot()` as it was. Returns how many
// loads failed.
template <class Load, class Take>
long fail_every_allocation_in_turn(Load load, Take snapshot)
{
    const auto before = snapshot();
    for (long n = 0;; ++n) {
        g_allocations_before_failure = n;
        Status status = ok_status();
        try {
            status = load();
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "allocation " << n << " failed and the load threw instead of reporting it";
            status = Error{std::string(OUT_OF_MEMORY) + "."};
        }
        const bool failed_here = g_allocations_before_failure == -1;
        g_allocations_before_failure = -1;
        if (!failed_here) {
            EXPECT_TRUE(status.ok()) << status.error();
            return n;
        }
        EXPECT_FALSE(status.ok()) << "allocation " << n << " failed, yet the load went through";
        if (!status.ok()) {
            EXPECT_EQ(status.error(), std::string(OUT_OF_MEMORY) + ".") << "allocation " << n;
        }
        const auto after = snapshot();
        EXPECT_TRUE(after == before) << "allocation " << n << " failed and the state changed:\n"
                                     << before.record << "\n"
                                     << after.record;
        if (!(after == before))
            return n;
    }
}

class RefillOutOfMemory : public ModelTest {
protected:
    // A character with something in every place a load replaces, changed since its
    // last save; the change callback and a watcher
    // on the name allocate, as the interface's do.
    void SetUp() override
    {
        ModelTest::SetUp();
        state.set_notify([this] { notified.push_back(std::make_unique<int>(1)); });
        state.char_name.add_watcher([this] { shown = "Name: " + state.char_name.get(); });
        ASSERT_TRUE(state
                        .from_dict(json(R"({"name": "Ann", "char_details": "old story",
            "skill_levels": {"Piloting": 1}, "attributes": [{"name": "Armour", "base_cost": 2}],
            "weapons": [{"name": "Club"}], "defects": [{"name": "Dull", "base_cost": 1}],
            "mechas": [{"name": "Old Mech", "attributes": [{"name": "Tough", "base_cost": 1}]}]})"))
                        .ok());
        state.body.set("9");
        ASSERT_TRUE(state.unsaved());
    }

    // The state's skill cells come from the rules in force when it is made.
    struct RulesInForce {
        RulesInForce() { apply_model_rules(); }
    } rules_in_force;
    CharacterState state;
    std::vector<std::unique_ptr<int>> notified;
    std::string shown;
};

TEST_F(RefillOutOfMemory, ACharacterLoadFailingAnywhereLeavesTheCharacterAsItWas)
{
    const Json record = character_record();
    const long failures = fail_every_allocation_in_turn(
        [&] { return state.from_dict(record); }, [&] { return snapshot_of(state); });
    // Allocations from reading the record to the last watcher were all tried.
    EXPECT_GT(failures, 50);
    EXPECT_EQ(state.char_name.get(), "Kara Strike");
    EXPECT_EQ(shown, "Name: Kara Strike");
    EXPECT_FALSE(state.unsaved());
    EXPECT_EQ(state.attributes->size(), 2u);
    ASSERT_EQ(state.mechas.size(), 2u);
    EXPECT_EQ(state.mechas[0]->name.get(), "Walker");
    EXPECT_EQ(state.mechas[0]->attributes->size(), 1u);
}

TEST_F(RefillOutOfMemory, AMechaLoadFailingAnywhereLeavesTheMechaAsItWas)
{
    MechaState& mecha = *state.mechas.at(0);
    mecha.details.set("old details");
    const Json record = json(MECHA_RECORD);
    const long failures = fail_every_allocation_in_turn(
        [&] { return mecha.from_dict(record); }, [&] { return snapshot_of(mecha); });
    EXPECT_GT(failures, 10);
    EXPECT_EQ(mecha.name.get(), "Walker");
    EXPECT_EQ(mecha.details.get(), "tall");
    EXPECT_EQ(mecha.weapons->size(), 1u);
}

}  // namespace
}  // namespace zarn::test
