// Figures for the PDF character sheet, drawn in memory (sheet_pdf_bytes; the file's
// safe save is apart):
// - the first export of the process (fontconfig's start and the first fonts), printed
//   apart before the benchmarks;
// - the large character of tests/fixtures/model/large_character.json (300 attributes,
//   60 defects, 100 weapons, 25 skills, 10 mecha) in a warm process: target at most
//   100 ms CPU;
// - the same character under the Korean and the Japanese rules files, its own names
//   (character, weapons, mecha) in those scripts too: target within 3x the English;
// - characters of 5,000, 10,000 and 20,000 attributes: time linear in the size;
// - character and weapon names of 10,000 to 70,000 characters: linear in the length;
// - character details of 250 KB to 1 MB in words, and an attribute name of one
//   unbroken run of 25,000 to 100,000 letters: linear in the length;
// - a character with nothing but a name.
// Each figure is CPU time per export; "cpu_ms" is the same as a counter, "x_english"
// and "us_per_*" put the figures side by side.

#include "BuildPaths.h"
#include "model/CharacterFile.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "output/sheet/PdfSheet.h"
#include "rules/RuleTables.h"
#include "rules/RulesConfig.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace zarn;
namespace fs = std::filesystem;

fs::path source_root()
{
    return fs::path(ZARN_FIXTURES_DIR).parent_path().parent_path();
}

void apply(const std::string& code)
{
    static std::string applied;
    if (applied == code)
        return;
    const fs::path folder = code == "eng" ? source_root() / "language_files"
                                          : source_root() / "language_files" / "machine_translated";
    const auto status = apply_rules_file(folder / ("zarn2nd_config_" + code + ".toml"), code);
    if (!status.ok()) {
        std::fprintf(stderr, "rules %s: %s\n", code.c_str(), status.error().c_str());
        std::abort();
    }
    applied = code;
}

double cpu_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::unique_ptr<CharacterState> large_character()
{
    auto state = std::make_unique<CharacterState>();
    const auto loaded =
        load_character_file(*state, fs::path(ZARN_FIXTURES_DIR) / "model/large_character.json");
    if (!loaded.ok()) {
        std::fprintf(stderr, "large_character.json: %s\n", loaded.error().c_str());
        std::abort();
    }
    return state;
}

// The large character's own names in the script of the language.
void name_in(CharacterState& state, const std::string& code)
{
    const std::string base = code == "kor" ? "강철의 기사" : "鋼鉄の騎士";
    const std::string weapon = code == "kor" ? "번개 창" : "雷の槍";
    state.char_name.set(base + " 김하늘");
    int i = 0;
    for (const auto& w : *state.weapons)
        w->name.set(weapon + " " + std::to_string(++i));
    i = 0;
    for (const auto& m : state.mechas)
        m->name.set(base + " " + std::to_string(++i));
}

// CPU milliseconds per export, and the pages of the last one.
struct Figure {
    double ms = 0;
    int pages = 0;
};

Figure run_exports(benchmark::State& bench, const CharacterState& state)
{
    std::size_t bytes = 0;
    const double start = cpu_ms();
    for (auto _ : bench) {
        const Result<std::string> pdf = sheet_pdf_bytes(state);
        if (!pdf.ok()) {
            bench.SkipWithError(pdf.error().c_str());
            return {};
        }
        bytes = pdf->size();
        benchmark::DoNotOptimize(bytes);
    }
    const double ms = (cpu_ms() - start) / static_cast<double>(bench.iterations());
    bench.counters["cpu_ms"] = ms;
    bench.counters["bytes"] = static_cast<double>(bytes);
    return {ms, 0};
}

std::map<std::string, double>& large_figures()
{
    static std::map<std::string, double> figures;
    return figures;
}

void BM_SheetLargeCharacter(benchmark::State& bench, const std::string& code)
{
    apply(code);
    auto state = large_character();
    if (code != "eng")
        name_in(*state, code);
    const Figure f = run_exports(bench, *state);
    large_figures()[code] = f.ms;
    if (code != "eng" && large_figures().count("eng"))
        bench.counters["x_english"] = f.ms / large_figures()["eng"];
}
BENCHMARK_CAPTURE(BM_SheetLargeCharacter, eng, std::string("eng"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SheetLargeCharacter, kor, std::string("kor"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SheetLargeCharacter, jpn, std::string("jpn"))->Unit(benchmark::kMillisecond);

void BM_SheetManyAttributes(benchmark::State& bench)
{
    apply("eng");
    const RuleTables& r = rules();
    CharacterState state;
    state.char_name.set("Many Attributes");
    const auto n = static_cast<std::size_t>(bench.range(0));
    for (std::size_t i = 0; i < n; ++i) {
        const CostedEntry& e = r.ATTRIBUTES[i % r.ATTRIBUTES.size()];
        auto entry =
            std::make_shared<LevelledEntry>(e.key, Number::integer(e.costs.empty() ? 1 : e.costs[0]));
        entry->level.set(std::to_string(1 + i % 5));
        entry->desc.set(
            i % 4 ? "" : "A note long enough to wrap over more than one line of the notes column");
        state.attributes->push_back(entry);
    }
    const Figure f = run_exports(bench, state);
    bench.counters["us_per_attribute"] = f.ms * 1000 / static_cast<double>(n);
}
BENCHMARK(BM_SheetManyAttributes)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SheetLongName(benchmark::State& bench)
{
    apply("eng");
    const auto n = static_cast<std::size_t>(bench.range(0));
    std::string name;
    for (int i = 0; name.size() < n; ++i)
        name += std::string(static_cast<std::size_t>(1 + i % 9), static_cast<char>('a' + i % 26)) + ' ';
    name.resize(n);
    name.back() = 'z';
    CharacterState state;
    state.char_name.set(name);
    auto weapon = std::make_shared<WeaponEntry>();
    weapon->name.set(name);
    state.weapons->push_back(weapon);
    const Figure f = run_exports(bench, state);
    bench.counters["us_per_char"] = f.ms * 1000 / static_cast<double>(n);
}
BENCHMARK(BM_SheetLongName)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(70000)->Unit(benchmark::kMillisecond);

void BM_SheetLongDetails(benchmark::State& bench)
{
    apply("eng");
    const auto n = static_cast<std::size_t>(bench.range(0));
    std::string details;
    for (int i = 0; details.size() < n; ++i)
        details += std::string(static_cast<std::size_t>(1 + i % 9), static_cast<char>('a' + i % 26)) + ' ';
    details.resize(n);
    CharacterState state;
    state.char_name.set("Long Details");
    state.char_details.set(details);
    const Figure f = run_exports(bench, state);
    bench.counters["us_per_kb"] = f.ms * 1000 / (static_cast<double>(n) / 1024);
}
BENCHMARK(BM_SheetLongDetails)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SheetLongUnbrokenRun(benchmark::State& bench)
{
    apply("eng");
    const auto n = static_cast<std::size_t>(bench.range(0));
    CharacterState state;
    state.char_name.set("Long Run");
    auto entry = std::make_shared<LevelledEntry>(std::string(n, 'x'), Number::integer(1));
    state.attributes->push_back(entry);
    const Figure f = run_exports(bench, state);
    bench.counters["us_per_char"] = f.ms * 1000 / static_cast<double>(n);
}
BENCHMARK(BM_SheetLongUnbrokenRun)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SheetNameOnly(benchmark::State& bench)
{
    apply("eng");
    CharacterState state;
    state.char_name.set("Ann");
    run_exports(bench, state);
}
BENCHMARK(BM_SheetNameOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The first export of the process, apart: it starts fontconfig and loads the
    // first fonts.
    apply("eng");
    const auto state = large_character();
    const double start = cpu_ms();
    const Result<std::string> first = sheet_pdf_bytes(*state);
    const double first_ms = cpu_ms() - start;
    std::printf("first export of the process (large character, fontconfig's start included): %.1f ms CPU%s\n",
        first_ms, first.ok() ? "" : " (failed)");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
