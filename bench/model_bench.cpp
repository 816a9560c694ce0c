// Figures for the character model: one full recomputation of a large character
// (derived values, CP and SP spent, every mecha's MP and HP), and loading and saving
// that character. The recomputation also reports the heap allocations it makes.

#include "BuildPaths.h"
#include "model/CharacterFile.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "rules/CostRules.h"
#include "rules/RulesConfig.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

// Counts every call to the replaced global operator new across the whole process; relaxed order is
// enough because only the total is read, between the benchmark's own calls.
std::atomic<long> g_allocations{0};

}  // namespace

// Replaces the global allocator so each heap allocation is counted before it reaches malloc; a
// zero-byte request asks for one byte so that a usable pointer is still returned, and a failed
// malloc throws as operator new must.
void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the counting operator new comes from malloc, so it must be returned with free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
// The sized form is replaced too, so sized deletes also reach free rather than the library's
// default.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace zarn;

// The static flag makes every benchmark share one rules load per process; a failed load aborts,
// since no figure is meaningful without the rules.
void apply_rules()
{
    static bool applied = false;
    if (applied)
        return;
    const auto status =
        apply_rules_file(std::filesystem::path(ZARN_FIXTURES_DIR) / "model/zarn2nd_config_test.toml", "test");
    if (!status.ok())
        std::abort();
    applied = true;
}

// Seven names; fill_large picks one with i % 7, so the 300 attributes repeat these names.
const char* const ATTRIBUTES[] = {
    "Armour", "Flight", "Tough", "Quick", "Combat Mastery", "Genius", "Half Step"};
const char* const DEFECTS[] = {"Frail", "Clumsy", "Dull"};

// Values cycle with i; for example i = 4 gives Number::integer(2), level "5" and modifier "0".
LevelledEntryPtr entry(const char* name, int i)
{
    auto e = std::make_shared<LevelledEntry>(name, Number::integer(1 + i % 3));
    e->level.set(std::to_string(1 + i % 5));
    e->modifier.set(std::to_string(i % 2));
    return e;
}

// Gear is set for i = 0, 7, 14 and so on, and every weapon carries three advantages and two
// defects.
WeaponEntryPtr weapon(int i)
{
    auto w = std::make_shared<WeaponEntry>();
    w->name.set("Weapon " + std::to_string(i));
    w->level.set(std::to_string(1 + i % 4));
    w->gear.set(i % 7 == 0);
    w->advantages = {{"Devastating", 1 + i % 3}, {"Accurate", 1}, {"Spread", 2}};
    w->defects = {{"Ineffective", 1}, {"Slow", 1}};
    return w;
}

// 300 attributes, 100 weapons, 60 defects, 10 mecha of 40 entries each.
void fill_large(CharacterState& s)
{
    for (int i = 0; i < 300; ++i)
        s.attributes->push_back(entry(ATTRIBUTES[i % 7], i));
    for (int i = 0; i < 100; ++i)
        s.weapons->push_back(weapon(i));
    for (int i = 0; i < 60; ++i)
        s.defects->push_back(entry(DEFECTS[i % 3], i));
    // Every skill level cell is set to 2, so skill spending adds to the recomputation.
    for (auto& [key, cell] : s.skill_levels)
        cell->set(2);
    for (int m = 0; m < 10; ++m) {
        // Each mecha is filled before it is appended to the character's mecha list.
        auto mecha = s.new_mecha();
        mecha->name.set("Mecha " + std::to_string(m));
        for (int i = 0; i < 20; ++i)
            mecha->attributes->push_back(entry(i % 2 ? "Hull Plating" : "Armour", i));
        for (int i = 0; i < 10; ++i)
            mecha->weapons->push_back(weapon(i));
        for (int i = 0; i < 10; ++i)
            mecha->defects->push_back(entry("Leaky", i));
        s.mechas.push_back(mecha);
    }
}

void BM_FullRecomputation(benchmark::State& bench)
{
    apply_rules();
    CharacterState s;
    fill_large(s);
    long allocations = 0;
    // Only the calls inside the loop body are counted: the count is read before and after them,
    // and the difference is added to the total.
    for (auto _ : bench) {
        const long before = g_allocations.load(std::memory_order_relaxed);
        const Derived d = s.derived();
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(s.sp_total_effective(&d));
        benchmark::DoNotOptimize(s.cp_spent());
        benchmark::DoNotOptimize(s.sp_spent());
        for (const auto& mecha : s.mechas) {
            benchmark::DoNotOptimize(mecha->mp_spent(s.attr_formula.get()));
            benchmark::DoNotOptimize(mecha_hp(*mecha));
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    // kAvgIterations divides the total allocations by the number of iterations, giving allocations
    // per recomputation.
    bench.counters["allocs_per_iter"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullRecomputation)->Unit(benchmark::kMicrosecond);

void BM_SaveLargeCharacter(benchmark::State& bench)
{
    apply_rules();
    CharacterState s;
    fill_large(s);
    // The save and load benchmarks share this directory and file name; each save overwrites the
    // same file.
    const auto dir = std::filesystem::temp_directory_path() / "zarn_model_bench";
    std::filesystem::create_directories(dir);
    for (auto _ : bench) {
        if (!save_character_file(s, dir / "large.json").ok())
            bench.SkipWithError("save failed");
    }
    // The size is that of the file left by the last save.
    bench.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir / "large.json"));
}
BENCHMARK(BM_SaveLargeCharacter)->Unit(benchmark::kMillisecond);

// The save without the disk: the record and its file form.
void BM_SaveBytesLargeCharacter(benchmark::State& bench)
{
    apply_rules();
    CharacterState s;
    fill_large(s);
    for (auto _ : bench)
        benchmark::DoNotOptimize(character_file_bytes(s));
}
BENCHMARK(BM_SaveBytesLargeCharacter)->Unit(benchmark::kMillisecond);

void BM_LoadLargeCharacter(benchmark::State& bench)
{
    apply_rules();
    const auto dir = std::filesystem::temp_directory_path() / "zarn_model_bench";
    std::filesystem::create_directories(dir);
    {
        CharacterState s;
        fill_large(s);
        if (!save_character_file(s, dir / "large.json").ok())
            bench.SkipWithError("save failed");
    }
    // One target state is reused, so each load after the first fills a state that already holds
    // the character.
    CharacterState target;
    for (auto _ : bench) {
        if (!load_character_file(target, dir / "large.json").ok())
            bench.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadLargeCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the four registered benchmarks.
BENCHMARK_MAIN();
