// How long applying the shipped English rules file takes: reading, TOML parsing,
// formula compilation, building the tables and putting them in force.

#include "BuildPaths.h"
#include "rules/RulesConfig.h"
#include "rules/TomlDocument.h"
#include "util/FileIo.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

const std::filesystem::path ENGLISH =
    std::filesystem::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml";

void BM_ApplyEnglishRules(benchmark::State& state)
{
    for (auto _ : state) {
        const auto status = zarn::apply_rules_file(ENGLISH, "eng");
        if (!status) {
            state.SkipWithError(status.error().c_str());
            break;
        }
    }
}
BENCHMARK(BM_ApplyEnglishRules)->Unit(benchmark::kMillisecond);

void BM_ParseEnglishToml(benchmark::State& state)
{
    const auto text = zarn::read_whole_file(ENGLISH);
    if (!text) {
        state.SkipWithError(text.error().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(zarn::parse_toml(*text));
}
BENCHMARK(BM_ParseEnglishToml)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
