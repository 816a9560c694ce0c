// Figures for the PDF character sheet: drawing and writing the sheet of a large
// character (300 attributes, 100 weapons, 10 mecha; target under 50 ms) and of a
// character with nothing but a name. The large character is read from
// tests/fixtures/model/large_character.json when that file exists, else made here.

#include "BuildPaths.h"
#include "model/CharacterFile.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "output/sheet/PdfSheet.h"
#include "rules/RulesConfig.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace zarn;
namespace fs = std::filesystem;

void apply_rules()
{
    static bool applied = false;
    if (applied)
        return;
    const auto status = apply_rules_file(
        fs::path(ZARN_FIXTURES_DIR).parent_path().parent_path() / "language_files/zarn2nd_config_eng.toml",
        "eng");
    if (!status.ok())
        std::abort();
    applied = true;
}

LevelledEntryPtr entry(const std::string& name, int i)
{
    auto e = std::make_shared<LevelledEntry>(name, Number::integer(1 + i % 3));
    e->level.set(std::to_string(1 + i % 5));
    e->desc.set(i % 4 ? "" : "A note long enough to wrap over more than one line of the notes column");
    return e;
}

WeaponEntryPtr weapon(int i)
{
    auto w = std::make_shared<WeaponEntry>();
    w->name.set("Weapon number " + std::to_string(i));
    w->level.set(std::to_string(1 + i % 4));
    w->gear.set(i % 10 == 0);
    w->desc.set(i % 3 ? "" : "Heavy, loud and dependable");
    w->advantages = {WeaponModRef("Devastating", 1), WeaponModRef("Rapid Fire", 2)};
    w->defects = {WeaponModRef("Loud Report", 1)};
    return w;
}

std::unique_ptr<CharacterState> large_character()
{
    auto state = std::make_unique<CharacterState>();
    const fs::path fixture = fs::path(ZARN_FIXTURES_DIR) / "model/large_character.json";
    if (fs::exists(fixture) && load_character_file(*state, fixture).ok())
        return state;
    state->char_name.set("Large Character");
    for (int i = 0; i < 300; ++i)
        state->attributes->push_back(entry(i % 2 ? "Armour" : "Flight", i));
    for (int i = 0; i < 30; ++i)
        state->defects->push_back(entry("Frail", i));
    for (int i = 0; i < 100; ++i)
        state->weapons->push_back(weapon(i));
    for (int m = 0; m < 10; ++m) {
        auto mecha = state->new_mecha();
        mecha->name.set("Mecha " + std::to_string(m + 1));
        for (int i = 0; i < 6; ++i)
            mecha->attributes->push_back(entry("Armour", i));
        for (int i = 0; i < 2; ++i)
            mecha->defects->push_back(entry("Frail", i));
        for (int i = 0; i < 4; ++i)
            mecha->weapons->push_back(weapon(i));
        state->mechas.push_back(mecha);
    }
    return state;
}

void export_sheet(benchmark::State& bench, const CharacterState& character)
{
    const fs::path out = fs::temp_directory_path() / "zarn_sheet_bench.pdf";
    for (auto _ : bench) {
        if (export_pdf(character, out))
            bench.SkipWithError("export failed");
    }
    bench.counters["bytes"] = static_cast<double>(fs::file_size(out));
    fs::remove(out);
}

void BM_SheetLargeCharacter(benchmark::State& bench)
{
    apply_rules();
    const auto character = large_character();
    export_sheet(bench, *character);
}
BENCHMARK(BM_SheetLargeCharacter)->Unit(benchmark::kMillisecond);

void BM_SheetNameOnly(benchmark::State& bench)
{
    apply_rules();
    CharacterState character;
    character.char_name.set("Ann");
    export_sheet(bench, character);
}
BENCHMARK(BM_SheetNameOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
