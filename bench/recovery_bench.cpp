// Figures for crash recovery on the large character: what a tab's recovery write
// costs the main thread (taking the record and queueing it for the worker), and
// what the worker then spends (the file's text and the safe save).

#include "BuildPaths.h"
#include "LargeCharacter.h"

#include "app/RecoveryStore.h"
#include "rules/RulesConfig.h"
#include "startup/RecoveryFiles.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>

namespace {

struct Large {
    Large()
    {
        const auto applied = zarn::apply_rules_file(
            std::filesystem::path(ZARN_SOURCE_DIR) / "language_files/zarn2nd_config_eng.toml", "eng");
        if (!applied.ok())
            std::abort();
        state = std::make_unique<zarn::CharacterState>();
        zarn::bench::fill_large_character(*state);
    }
    std::unique_ptr<zarn::CharacterState> state;
    QTemporaryDir dir;
};

Large& large()
{
    static Large l;
    return l;
}

// The main thread's part of a recovery write (TabRecovery::write_now).
void BM_RecoveryWriteMainThread(benchmark::State& s)
{
    Large& l = large();
    const auto path = std::filesystem::path(l.dir.path().toStdString()) / "recovery-main.json";
    const zarn::ProcessIdentity self = zarn::ProcessIdentity::of_this_process();
    for (auto _ : s) {
        auto record = l.state->to_dict();
        zarn::RecoveryStore::instance().write(path, self, "/home/ann/Large.json", 2, std::move(*record));
    }
    // After the timed loop: the worker finishes what was queued.
    zarn::RecoveryStore::instance().flush();
}
BENCHMARK(BM_RecoveryWriteMainThread)->Unit(benchmark::kMillisecond);

// The worker's part: the file's text and the safe save (flushed to the disk).
void BM_RecoveryWriteWorker(benchmark::State& s)
{
    Large& l = large();
    const auto path = std::filesystem::path(l.dir.path().toStdString()) / "recovery-worker.json";
    const auto record = *l.state->to_dict();
    const zarn::ProcessIdentity self = zarn::ProcessIdentity::of_this_process();
    for (auto _ : s) {
        const auto status = zarn::write_recovery_file(path, zarn::recovery_file_bytes(self, "", 2, record));
        benchmark::DoNotOptimize(status.ok());
    }
}
BENCHMARK(BM_RecoveryWriteWorker)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
