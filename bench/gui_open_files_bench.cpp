// Figures for opening many characters at once: the files named on the command line
// (ZARNApp::open_character_files, what a start with N files does once its window is
// shown) and the characters a crashed program left for recovery (found, read and
// restored). N = 100, 200, 500 and 1,000 small characters, each run in a fresh main
// window; the time includes the event loop's pass that follows (the one tab-bar
// rebuild and the shown tab's paint). Target: linear in N, 1,000 files within 10 s
// (Release build).
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/gui_open_files_bench [N...]

#include "BuildPaths.h"
#include "app/CharacterTab.h"
#include "app/RecoveryStore.h"
#include "app/ZARNApp.h"
#include "model/CharacterFile.h"
#include "model/CharacterState.h"
#include "rules/RulesConfig.h"
#include "startup/Folders.h"
#include "startup/LanguageRules.h"
#include "startup/RecoveryFiles.h"
#include "ui/ColourScheme.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"
#include "ScriptedDialogs.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace zarn;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A character of a player's first evening: a name, stats and a few notes.
void fill_small_character(CharacterState& state, int i)
{
    state.char_name.set("Character " + std::to_string(i));
    state.body.set("5");
    state.mind.set("4");
    state.soul.set("6");
    state.char_details.set("Made for the open-files figures.");
}

void discard(ZARNApp* app)
{
    for (CharacterTab* tab : app->tabs())
        tab->state.mark_clean();
    delete app;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    install_font_substitutions();
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {100, 200, 500, 1000};

    QTemporaryDir scratch;
    Folders folders = Folders::packaged_run(fs::path(scratch.path().toStdString()));
    fs::create_directories(folders.config_dir);
    fs::copy_file(fs::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml",
        folders.config_dir / "zarn2nd_config_eng.toml");
    set_folders(folders);
    if (const Status applied = _apply_lang("eng"); !applied.ok()) {
        std::fprintf(stderr, "English did not apply: %s\n", applied.error().c_str());
        return 1;
    }
    _apply_scheme_dict(_scheme_colours(nlohmann::ordered_json::object()));
    setup_widget_kit();
    // A failure would show a box and wait for a click.
    set_dialogs(std::make_unique<ScriptedDialogs>());

    std::printf("%6s  %12s %10s  %12s %10s\n", "N", "open (ms)", "per file", "restore (ms)", "per file");
    for (const int n : counts) {
        const fs::path dir = fs::path(scratch.path().toStdString()) / ("set" + std::to_string(n));
        fs::create_directories(dir);
        QStringList files;
        for (int i = 0; i < n; ++i) {
            const fs::path file = dir / ("character_" + std::to_string(i) + ".json");
            CharacterState state;
            fill_small_character(state, i);
            if (!save_character_file(state, file).ok())
                return 1;
            files << QString::fromStdString(file.string());
        }

        auto* app = new ZARNApp;
        app->show();
        qt.processEvents();
        auto start = Clock::now();
        app->open_character_files(files);
        qt.processEvents();
        const double open_ms = ms_since(start);
        if (app->tabs().size() != n) {
            std::fprintf(stderr, "%d files gave %lld tabs\n", n, static_cast<long long>(app->tabs().size()));
            return 1;
        }
        discard(app);

        // The same characters, left in the recovery folder by a program that ended.
        const fs::path recovery = folders.recovery_dir;
        fs::remove_all(recovery);
        const ProcessIdentity ended{0x7ffffff0, "1", std::string(32, 'e')};
        for (int i = 0; i < n; ++i) {
            CharacterState state;
            fill_small_character(state, i);
            const auto record = state.to_dict();
            if (!write_recovery_file(recovery / ("recovery-ended-" + std::to_string(i) + ".json"),
                    recovery_file_bytes(ended, files[i].toStdString(), 0, *record))
                     .ok())
                return 1;
        }
        app = new ZARNApp;
        app->show();
        qt.processEvents();
        start = Clock::now();
        app->restore_characters(orphaned_recovery_files(recovery));
        qt.processEvents();
        const double restore_ms = ms_since(start);
        if (app->tabs().size() != n) {
            std::fprintf(
                stderr, "%d recovery files gave %lld tabs\n", n, static_cast<long long>(app->tabs().size()));
            return 1;
        }
        discard(app);
        RecoveryStore::instance().flush();

        std::printf(
            "%6d  %12.0f %10.2f  %12.0f %10.2f\n", n, open_ms, open_ms / n, restore_ms, restore_ms / n);
        std::fflush(stdout);
    }
    return 0;
}
