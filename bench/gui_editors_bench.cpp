// Figures for the item editors on a large character (300 attributes, 100 weapons,
// 60 defects, 25 skills, 10 mecha; tests/fixtures/model/large_character.json):
//  - rebuild of the 300-row attribute list once its row pool exists;
//  - a keystroke in a level field of that list until the status line is refreshed,
//    and a keystroke in a stat field of the Core page, with every page built;
//  - showing the Skills page and the Mecha page (layout and paint);
//  - loading the large character into a tab whose pages are all built;
//  - loading a character of N attributes (default 20000, first argument) with the
//    Core page shown, then showing its Attributes page (one page of rows).
//  - showing the Summary page of the large character, and of a character of 3,000
//    attributes and 500 weapons (the page lays its rows out once: linear), again and
//    for the first time in a new tab (no text measured yet);
//  - loading a character whose details hold 1 MB of text without a space, and
//    200 kB, 400 kB and 1 MB with a space every 8 characters (the notes field stays
//    linear: the figures grow with the size, not faster);
//  - the first load in a fresh process of a character with text in many scripts
//    (font fallback), run in a child process of this program.
// Each figure is the median of several runs (the single loads: one run), in milliseconds.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/gui_editors_bench [N]

#include "BuildPaths.h"
#include "pages/CharacterPage.h"
#include "app/CharacterTab.h"
#include "pages/PageSet.h"
#include "ScriptedDialogs.h"
#include "editors/LevelledList.h"
#include "pages/Page2.h"
#include "model/CharacterState.h"
#include "rules/RulesConfig.h"
#include "ui/FontConfigPreload.h"
#include "ui/FontWarmup.h"
#include "ui/Fonts.h"
#include "ui/IntSpinBox.h"
#include "ui/Theme.h"
#include "ui/WidgetKit.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

using namespace zarn;
using Clock = std::chrono::steady_clock;

namespace {

const char* const LARGE = ZARN_FIXTURES_DIR "/model/large_character.json";

double median_ms(int runs, const std::function<void()>& before, const std::function<void()>& timed)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        const auto start = Clock::now();
        timed();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void type_digit(QWidget* spin, int digit)
{
    auto* edit = spin->findChild<QLineEdit*>();
    edit->selectAll();
    const QString text = QString::number(digit);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + digit, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + digit, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
}

void print(const char* what, double ms, double target)
{
    std::printf("%-62s %8.3f ms  (target <= %g ms)\n", what, ms, target);
}

void write_text_file(const std::filesystem::path& path, const std::string& text)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

// Loads `path` into the tab with the Core page shown; milliseconds until the events
// it posted are handled and the tab is painted.
double timed_load(QApplication& qt, CharacterTab& tab, ScriptedDialogs* script, const std::string& path)
{
    tab.show_page(PAGE_CORE);
    qt.processEvents();
    script->file_answers.push_back(QString::fromStdString(path));
    const auto start = Clock::now();
    tab.load();
    qt.processEvents();
    tab.repaint();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first showing of the Summary page in a new tab holding the character of that
// file: the page has measured none of its texts yet.
double first_summary_show(QApplication& qt, ScriptedDialogs* script, const std::string& path)
{
    CharacterTab tab(nullptr, nullptr);
    tab.resize(1260, 800);
    tab.show();
    qt.processEvents();
    timed_load(qt, tab, script, path);
    const auto start = Clock::now();
    tab.show_page(PAGE_SUMMARY);
    tab.repaint();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Text in many scripts, as a character written by players of several languages.
const char* const SCRIPTS[] = {"Кара Стрелок", "Καλημέρα κόσμε", "مرحبا بالعالم", "שלום עולם",
    "你好世界，角色", "こんにちは、キャラクター", "안녕하세요 캐릭터", "สวัสดีชาวโลก", "नमस्ते दुनिया",
    "বাংলা লেখা", "தமிழ் எழுத்து", "ქართული ანბანი", "Հայերեն գրեր", "ᐃᓄᒃᑎᑐᑦ", "ພາສາລາວ", "ᠮᠣᠩᠭᠣᠯ", "ሰላም ዓለም",
    "⚔ 🛡 ✓ ⚙ 💾"};

// The child process: the first load of a character with text in many scripts, as
// the program's first character after start-up. Prints the milliseconds.
int first_load_of_many_scripts(QApplication& qt, const std::filesystem::path& file)
{
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* script = scripted.get();
    set_dialogs(std::move(scripted));
    CharacterTab tab(nullptr, nullptr);
    tab.resize(1260, 800);
    tab.show();
    qt.processEvents();
    const double ms = timed_load(qt, tab, script, file.string());
    for (int page : {PAGE_ATTRS, PAGE_SKILLS, PAGE_SUMMARY})
        tab.show_page(page);
    tab.repaint();
    std::printf("%.3f\n", ms);
    set_dialogs(nullptr);
    return tab.state.attributes->empty() ? 1 : 0;
}

std::filesystem::path write_many_scripts_character()
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zarn_many_scripts.json";
    std::string attributes;
    std::string details;
    for (const char* text : SCRIPTS) {
        attributes += std::string(attributes.empty() ? "" : ",")
            + R"({"name": "Armour", "base_cost": 2, "level": "1", "desc": ")" + text + R"("})";
        details += std::string(text) + "\\n";
    }
    write_text_file(file,
        std::string(R"({"name": ")") + SCRIPTS[0] + R"(", "char_details": ")" + details
            + R"(", "attributes": [)" + attributes + R"(], "weapons": [{"name": ")" + SCRIPTS[4] + R"("}]})");
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The child runs: "--first-load FILE" starts as the program does (the font caches
    // and the font database load on workers); "--first-load-plain FILE" without them.
    const std::string mode = argc > 2 ? argv[1] : "";
    const bool child = mode == "--first-load" || mode == "--first-load-plain";
    const bool warmed = mode == "--first-load";
    if (warmed)
        FontConfigPreload::start();  // as the program starts
    QApplication qt(argc, argv);
    install_font_substitutions();
    std::optional<FontWarmup> warm;
    if (warmed)
        warm.emplace();
    const Status applied = apply_rules_file(
        std::filesystem::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml", "eng");
    if (!applied.ok()) {
        std::fprintf(stderr, "rules did not apply: %s\n", applied.error().c_str());
        return 1;
    }
    if (warm)
        warm->wait();
    apply_themed_style();
    setup_widget_kit();
    if (child)
        return first_load_of_many_scripts(qt, argv[2]);
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* script = scripted.get();
    set_dialogs(std::move(scripted));

    CharacterTab tab(nullptr, nullptr);
    tab.resize(1260, 800);
    tab.show();
    qt.processEvents();

    const double load_ms = median_ms(
        5, [&] { script->file_answers.push_back(QString::fromUtf8(LARGE)); },
        [&] {
            tab.load();
            qt.processEvents();
        });
    if (tab.state.attributes->size() != 300) {
        std::fprintf(stderr, "the large character did not load: %s\n", qPrintable(script->last().text));
        return 1;
    }

    auto* page2 = static_cast<pages::Page2*>(tab.page(PAGE_ATTRS));
    editors::LevelledList* attrs = page2->attributes_editor();
    const double rebuild_ms = median_ms(21, {}, [&] { attrs->rebuild(); });

    tab.show_page(PAGE_ATTRS);
    qt.processEvents();
    auto* level = tab.findChild<IntSpinBox*>(QStringLiteral("row_level_150"));
    auto* status = tab.findChild<QLabel*>(QStringLiteral("status_line"));
    int digit = 1;
    const double level_ms = median_ms(41, {}, [&] {
        const QString before = status->text();
        type_digit(level, digit = digit % 5 + 1);
        if (status->text() == before && digit != 1)
            std::fprintf(stderr, "status line did not change\n");
    });

    tab.show_page(PAGE_CORE);
    qt.processEvents();
    auto* body = tab.findChild<IntSpinBox*>(QStringLiteral("stat_spin_Body"));
    const double stat_ms = median_ms(41, {}, [&] { type_digit(body, digit = digit % 5 + 2); });

    auto show = [&](int page) {
        return median_ms(
            9,
            [&] {
                tab.show_page(PAGE_CORE);
                qt.processEvents();
            },
            [&] {
                tab.show_page(page);
                tab.repaint();
            });
    };
    const double skills_ms = show(PAGE_SKILLS);
    const double mecha_ms = show(PAGE_MECHA);
    const double summary_ms = show(PAGE_SUMMARY);

    std::printf(
        "Item editors, large character (300 attributes, 100 weapons, 60 defects, 25 skills, 10 mecha)\n");
    print("rebuild of the 300-row attribute list (pool exists)", rebuild_ms, 5);
    print("keystroke in an attribute level field -> status line", level_ms, 0.5);
    print("keystroke in a Core page stat field -> status line", stat_ms, 0.5);
    print("showing the Skills page", skills_ms, 30);
    print("showing the Mecha page", mecha_ms, 30);
    print("showing the Summary page", summary_ms, 30);
    print("showing the Summary page, first time in a new tab", first_summary_show(qt, script, LARGE), 30);
    print("loading the large character, every page built", load_ms, 300);

    // A character of very many attributes, as a hostile or generated file may hold:
    // reading it, then showing it on the Core page and on the Attributes page.
    const int many = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    const std::filesystem::path many_file =
        std::filesystem::temp_directory_path() / ("zarn_many_attributes_" + std::to_string(many) + ".json");
    {
        std::string text = "{\"name\": \"Many\", \"attributes\": [";
        for (int i = 0; i < many; ++i)
            text += std::string(i ? ",\n" : "\n") + "{\"name\": \"Armour\", \"base_cost\": 2, \"level\": \""
                + std::to_string(1 + i % 4) + "\"}";
        text += "]}";
        std::FILE* out = std::fopen(many_file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    tab.show_page(PAGE_CORE);
    qt.processEvents();
    script->file_answers.push_back(QString::fromStdString(many_file.string()));
    auto start = Clock::now();
    tab.load();
    qt.processEvents();
    const double many_load_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    start = Clock::now();
    tab.show_page(PAGE_ATTRS);
    qt.processEvents();
    const double many_show_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("Character of %d attributes (%zu read)\n", many, tab.state.attributes->size());
    print("loading it, Core page shown, every page built", many_load_ms, 1000);
    print("then showing the Attributes page", many_show_ms, 1000);
    std::filesystem::remove(many_file);

    // The Summary page of a character of 3,000 attributes and 500 weapons.
    const std::filesystem::path big_file =
        std::filesystem::temp_directory_path() / "zarn_summary_3000_500.json";
    {
        std::string text = "{\"name\": \"Big\", \"attributes\": [";
        for (int i = 0; i < 3000; ++i)
            text += std::string(i ? "," : "") + "{\"name\": \"Armour\", \"base_cost\": 2, \"level\": \""
                + std::to_string(1 + i % 4) + "\", \"desc\": \"row " + std::to_string(i) + "\"}";
        text += "], \"weapons\": [";
        for (int i = 0; i < 500; ++i)
            text +=
                std::string(i ? "," : "") + "{\"name\": \"W" + std::to_string(i) + "\", \"level\": \"2\"}";
        text += "]}";
        write_text_file(big_file, text);
    }
    timed_load(qt, tab, script, big_file.string());
    const double big_summary_ms = show(PAGE_SUMMARY);
    std::printf("Character of %zu attributes and %zu weapons\n", tab.state.attributes->size(),
        tab.state.weapons->size());
    print("showing the Summary page", big_summary_ms, 300);
    print("showing the Summary page, first time in a new tab",
        first_summary_show(qt, script, big_file.string()), 300);
    std::filesystem::remove(big_file);

    // Character Details of 1 MB without a space, and of 200 kB to 1 MB with spaces.
    const std::filesystem::path details_file =
        std::filesystem::temp_directory_path() / "zarn_details_1mb.json";
    struct DetailsCase {
        std::size_t size;
        bool spaced;
        const char* what;
    };
    const DetailsCase details_cases[] = {{1000000, false, "loading it, 1 MB without a space"},
        {200000, true, "loading it, 200 kB with a space every 8 characters"},
        {400000, true, "loading it, 400 kB with a space every 8 characters"},
        {1000000, true, "loading it, 1 MB with a space every 8 characters"}};
    std::printf("Character Details of 200 kB to 1 MB, Core page shown\n");
    for (const DetailsCase& c : details_cases) {
        std::string details(c.size, 'x');
        if (c.spaced)
            for (std::size_t i = 7; i < details.size(); i += 8)
                details[i] = ' ';
        write_text_file(details_file, "{\"name\": \"Notes\", \"char_details\": \"" + details + "\"}");
        const double ms = timed_load(qt, tab, script, details_file.string());
        if (tab.state.char_details.get().size() != details.size())
            std::fprintf(stderr, "the details did not load\n");
        print(c.what, ms, 1000);
    }
    std::filesystem::remove(details_file);

    // The first load of text in many scripts, in a fresh process as after start-up,
    // and for comparison without the start-up's font workers.
    const std::filesystem::path scripts_file = write_many_scripts_character();
    std::printf(
        "A character with text in %zu scripts, fresh process, median of 3 processes\n", std::size(SCRIPTS));
    for (const char* child_mode : {"--first-load", "--first-load-plain"}) {
        std::vector<double> first_ms;
        for (int run = 0; run < 3; ++run) {
            QProcess child_run;
            child_run.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(child_mode), QString::fromStdString(scripts_file.string())});
            if (!child_run.waitForFinished(300000) || child_run.exitCode() != 0) {
                std::fprintf(
                    stderr, "the first-load run failed: %s\n", child_run.readAllStandardError().constData());
                break;
            }
            first_ms.push_back(QString::fromUtf8(child_run.readAllStandardOutput()).trimmed().toDouble());
        }
        if (first_ms.empty())
            continue;
        std::sort(first_ms.begin(), first_ms.end());
        print(std::string(child_mode) == "--first-load" ? "first load, as the program starts"
                                                        : "first load, without the start-up font workers",
            first_ms[first_ms.size() / 2], 1000);
    }
    std::filesystem::remove(scripts_file);
    set_dialogs(nullptr);
    return 0;
}
