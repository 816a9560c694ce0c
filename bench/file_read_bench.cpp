// Figures for reading files of unusual shape: character files of 10,000 to
// 1,000,000 attributes (reading, parsing and filling the character), and rules
// files of 10,000 to 1,000,000 interface texts (reading, parsing and building the
// tables). The files are generated into a scratch folder first. The complexity
// line at the end of each group fits the times against the size: it should read
// "N", time linear in the size. The last groups read files of about 10 MB in
// several shapes (JSON: one object of many keys, a long array of numbers, one long
// string, many deeply nested arrays, a character's attributes; TOML: many interface
// texts, one long text), each of which should take well under a second.

#include "BuildPaths.h"
#include "model/CharacterFile.h"
#include "model/CharacterState.h"
#include "rules/RulesConfig.h"
#include "util/FileIo.h"
#include "util/JsonReader.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zarn;

const fs::path RULES = fs::path(ZARN_FIXTURES_DIR) / "model/zarn2nd_config_test.toml";

const fs::path& scratch()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("zarn_file_read_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            fs::remove_all(
                fs::temp_directory_path() / ("zarn_file_read_bench_" + std::to_string(::getpid())));
        });
        return d;
    }();
    return dir;
}

void write_file(const fs::path& path, const std::string& bytes)
{
    if (!safe_save(path, bytes))
        std::abort();
}

const char* const NAMES[] = {"Armour", "Flight", "Tough", "Quick", "Genius"};

// A character file of n attributes, each {"name", "base_cost", "level"}.
const fs::path& character_file(std::int64_t n)
{
    static std::map<std::int64_t, fs::path> made;
    auto& path = made[n];
    if (path.empty()) {
        std::string text = "{\"name\": \"Many\", \"attributes\": [";
        for (std::int64_t i = 0; i < n; ++i) {
            text += i ? ",\n" : "\n";
            text += std::string("{\"name\": \"") + NAMES[i % 5] + "\", \"base_cost\": "
                + std::to_string(1 + i % 3) + ", \"level\": \"" + std::to_string(1 + i % 4) + "\"}";
        }
        text += "]}";
        path = scratch() / ("character_" + std::to_string(n) + ".json");
        write_file(path, text);
    }
    return path;
}

// The test rules file with n interface texts appended.
const fs::path& rules_file(std::int64_t n)
{
    static std::map<std::int64_t, fs::path> made;
    auto& path = made[n];
    if (path.empty()) {
        auto text = read_whole_file(RULES);
        if (!text)
            std::abort();
        std::string out = *text + "\n[ui]\n";
        for (std::int64_t i = 0; i < n; ++i)
            out += "label_text_" + std::to_string(i) + " = \"Interface text number " + std::to_string(i)
                + "\"\n";
        path = scratch() / ("zarn2nd_config_ui" + std::to_string(n) + ".toml");
        write_file(path, out);
    }
    return path;
}

void BM_LoadCharacterFile(benchmark::State& state)
{
    if (!apply_rules_file(RULES, "test"))
        std::abort();
    const fs::path& path = character_file(state.range(0));
    for (auto _ : state) {
        CharacterState character;
        const auto status = load_character_file(character, path);
        if (!status) {
            state.SkipWithError(status.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(character.attributes->size());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
BENCHMARK(BM_LoadCharacterFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_LoadRulesFileWithManyTexts(benchmark::State& state)
{
    const fs::path& path = rules_file(state.range(0));
    for (auto _ : state) {
        auto built = load_rules_file(path, "ui");
        if (!built) {
            state.SkipWithError(built.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(built->UI.size());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
BENCHMARK(BM_LoadRulesFileWithManyTexts)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

constexpr std::size_t TEN_MB = 10u << 20;

const char* const JSON_SHAPES[] = {"object of many keys", "array of numbers", "one long string",
    "deeply nested arrays", "character attributes"};

// About 10 MB of JSON of the given shape.
std::string json_of_shape(int shape)
{
    std::string text;
    text.reserve(TEN_MB + 1024);
    switch (shape) {
    case 0:
        text = "{";
        for (std::size_t i = 0; text.size() < TEN_MB; ++i)
            text += (i ? ",\"key_" : "\"key_") + std::to_string(i) + "\": " + std::to_string(i);
        text += "}";
        break;
    case 1:
        text = "[";
        for (std::size_t i = 0; text.size() < TEN_MB; ++i)
            text += (i ? "," : "") + std::to_string(i * 7919 % 1000003);
        text += "]";
        break;
    case 2: text = "{\"notes\": \"" + std::string(TEN_MB, 'a') + "\"}"; break;
    case 3: {
        // Nesting just inside the reader's limit, again and again.
        const std::size_t depth = JSON_MAX_DEPTH - 2;
        const std::string one = std::string(depth, '[') + "1" + std::string(depth, ']');
        text = "[";
        for (std::size_t i = 0; text.size() < TEN_MB; ++i)
            text += (i ? "," : "") + one;
        text += "]";
        break;
    }
    default:
        text = "{\"name\": \"Many\", \"attributes\": [";
        for (std::size_t i = 0; text.size() < TEN_MB; ++i)
            text += std::string(i ? ",\n" : "\n") + "{\"name\": \"" + NAMES[i % 5] + "\", \"base_cost\": "
                + std::to_string(1 + i % 3) + ", \"level\": \"" + std::to_string(1 + i % 4) + "\"}";
        text += "]}";
    }
    return text;
}

void BM_ReadTenMegabytesOfJson(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const fs::path path = scratch() / ("shape_" + std::to_string(shape) + ".json");
    if (!fs::exists(path))
        write_file(path, json_of_shape(shape));
    state.SetLabel(JSON_SHAPES[shape]);
    for (auto _ : state) {
        auto read = read_json_file(path);
        if (!read) {
            state.SkipWithError(read.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(read->size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
BENCHMARK(BM_ReadTenMegabytesOfJson)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_ReadTenMegabytesOfRules(benchmark::State& state)
{
    const int shape = static_cast<int>(state.range(0));
    const fs::path path = scratch() / ("zarn2nd_config_shape" + std::to_string(shape) + ".toml");
    if (!fs::exists(path)) {
        auto text = read_whole_file(RULES);
        if (!text)
            std::abort();
        std::string out = *text + "\n[ui]\n";
        if (shape == 0) {
            for (std::size_t i = 0; out.size() < TEN_MB; ++i)
                out += "label_text_" + std::to_string(i) + " = \"Interface text number " + std::to_string(i)
                    + "\"\n";
        } else {
            out += "label_long = \"" + std::string(TEN_MB, 'a') + "\"\n";
        }
        write_file(path, out);
    }
    state.SetLabel(shape == 0 ? "many interface texts" : "one long text");
    for (auto _ : state) {
        auto built = load_rules_file(path, "shape" + std::to_string(shape));
        if (!built) {
            state.SkipWithError(built.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(built->UI.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}
BENCHMARK(BM_ReadTenMegabytesOfRules)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
