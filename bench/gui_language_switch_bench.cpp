// Figure for the language switch: ten characters open like a player's (the large
// character fixture: attributes, weapons, defects, skills with levels, modifiers and
// notes, mecha; or, when it cannot be loaded, a filled large character), every page
// of every tab built. The time of one switch of the whole main window from English
// to another language and back. The other language is the first shipped translation;
// without one, the English file under another code (the work is the same). Target:
// under 1 s per switch, with the busy pointer shown while it runs (checked from
// inside the switch).
//
// Offscreen, the toolkit has no accessibility bridge and sends no accessibility
// events. With the platform's bridge (what a screen reader turns on), every widget
// made, shown or renamed becomes an event the bridge handles. To measure that, run
// under a display with an accessibility bus, the bridge forced on:
//   dbus-run-session -- sh -c 'dbus-send --session --dest=org.a11y.Bus
//     /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null; QT_QPA_PLATFORM=xcb
//     QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 build/bench/gui_language_switch_bench'
// (one command line; the first command starts the accessibility bus).
// The program then waits for the bridge, counts the events it is handed and prints
// whether it was on.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/gui_language_switch_bench

#include "BuildPaths.h"
#include "LargeCharacter.h"
#include "app/CharacterTab.h"
#include "app/ZARNApp.h"
#include "model/CharacterFile.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "rules/RulesConfig.h"
#include "rules/RuleTables.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/LanguageList.h"
#include "startup/LanguageRules.h"
#include "ui/ColourScheme.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <nlohmann/json.hpp>

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

using namespace zarn;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

fs::path translation()
{
    for (const char* sub : {"language_files", "language_files/machine_translated"}) {
        const QDir dir(QString::fromStdString((fs::path(ZARN_SOURCE_DIR) / sub).string()));
        for (const QString& name :
            dir.entryList({QStringLiteral("zarn2nd_config_*.toml")}, QDir::Files, QDir::Name))
            if (name != QStringLiteral("zarn2nd_config_eng.toml"))
                return fs::path(dir.filePath(name).toStdString());
    }
    return {};
}

// Counts the accessibility events and hands each on to the platform's bridge (the
// toolkit gives an event to the bridge when no handler is installed).
std::size_t bridge_events = 0;
void count_and_forward(QAccessibleEvent* event)
{
    ++bridge_events;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(count_and_forward);
}

// The platform's bridge connects to the accessibility bus after start-up: waits up
// to 5 s for it when it was asked for.
bool accessibility_on(QApplication& qt)
{
    if (qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return QAccessible::isActive();
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (!QAccessible::isActive() && Clock::now() < until)
        qt.processEvents(QEventLoop::AllEvents, 50);
    return QAccessible::isActive();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    install_font_substitutions();

    QTemporaryDir scratch;
    Folders folders = Folders::packaged_run(fs::path(scratch.path().toStdString()));
    fs::create_directories(folders.config_dir);
    fs::copy_file(fs::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml",
        folders.config_dir / "zarn2nd_config_eng.toml");
    fs::path other = translation();
    const fs::path other_source = other.empty() ? folders.config_dir / "zarn2nd_config_eng.toml" : other;
    const fs::path other_target =
        folders.config_dir / (other.empty() ? fs::path("zarn2nd_config_alt.toml") : other.filename());
    fs::copy_file(other_source, other_target);
    set_folders(folders);
    set_langs(_available_langs());
    const std::string other_code = language_code(other_target);

    if (const Status applied = _apply_lang("eng"); !applied.ok()) {
        std::fprintf(stderr, "English did not apply: %s\n", applied.error().c_str());
        return 1;
    }
    _apply_scheme_dict(_scheme_colours(nlohmann::ordered_json::object()));
    setup_widget_kit();

    const bool accessible = accessibility_on(qt);
    QAccessible::installUpdateHandler(count_and_forward);

    auto* app = new ZARNApp;
    app->show();
    qt.processEvents();
    for (int i = 1; i < 10; ++i)
        app->_new_tab();
    const fs::path fixture =
        fs::path(ZARN_SOURCE_DIR) / "tests" / "fixtures" / "model" / "large_character.json";
    bool from_fixture = true;
    for (CharacterTab* tab : app->tabs()) {
        if (const Status loaded = load_character_file(tab->state, fixture); !loaded.ok()) {
            if (from_fixture)
                std::fprintf(stderr, "the fixture did not load (%s); a filled character stands in\n",
                    loaded.error().c_str());
            from_fixture = false;
            bench::fill_large_character(tab->state);
        }
        tab->state.char_name.set("Large " + std::to_string(app->tabs().indexOf(tab)));
        tab->rebuild_for_language();  // the pages take the loaded lists
        tab->build_all_pages();
        tab->state.set_unsaved(false);
    }
    qt.processEvents();
    {
        const CharacterState& first = app->tabs().front()->state;
        int skills = 0;
        for (const auto& [key, cell] : first.skill_levels)
            skills += cell->get() > 0;
        std::printf("each character: %zu attributes, %zu weapons, %zu defects, %d skills with levels, "
                    "%zu mecha (%s)\n",
            first.attributes->size(), first.weapons->size(), first.defects->size(), skills,
            first.mechas.size(), from_fixture ? "large_character.json" : "filled");
    }
    bridge_events = 0;
    // Each tab rebuilt by a switch refreshes once; the busy pointer should be up then.
    std::size_t refreshes = 0;
    std::size_t busy_refreshes = 0;
    for (CharacterTab* tab : app->tabs())
        QObject::connect(tab, &CharacterTab::refreshed, tab, [&] {
            ++refreshes;
            const QCursor* cursor = QGuiApplication::overrideCursor();
            busy_refreshes += cursor && cursor->shape() == Qt::WaitCursor;
        });

    constexpr int RUNS = 5;
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i) {
        for (const std::string& code : {other_code, std::string("eng")}) {
            const auto start = Clock::now();
            if (!app->switch_language(code)) {
                std::fprintf(stderr, "the switch to %s failed\n", code.c_str());
                return 1;
            }
            qt.processEvents();
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("language switch (eng <-> %s), 10 large characters open, %d switches:\n", other_code.c_str(),
        RUNS * 2);
    std::printf("    median %8.1f ms   slowest %8.1f ms   (target under 1000 ms)\n", times[times.size() / 2],
        times.back());
    if (accessible)
        std::printf("    accessibility bridge on: %zu events per switch\n", bridge_events / times.size());
    else
        std::printf("    accessibility bridge off (offscreen, or no accessibility bus: see the header)\n");
    std::printf("    tab refreshes during the switches: %zu, %zu of them under the busy pointer\n", refreshes,
        busy_refreshes);
    if (QGuiApplication::overrideCursor())
        std::fprintf(stderr, "the busy pointer stayed after the switch\n");
    for (CharacterTab* tab : app->tabs())
        tab->state.set_unsaved(false);
    delete app;
    return 0;
}
