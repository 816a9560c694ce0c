// Figures for the item editors on a large character (300 attributes, 100 weapons,
// 60 defects, 25 skills, 10 mecha; tests/fixtures/model/large_character.json):
//  - rebuild of the 300-row attribute list once its row pool exists;
//  - a keystroke in a level field of that list until the status line is refreshed,
//    and a keystroke in a stat field of the Core page, with every page built;
//  - showing the Skills page and the Mecha page (layout and paint);
//  - loading the large character into a tab whose pages are all built;
//  - loading a character of N attributes (default 20000, first argument) with the
//    Core page shown, then showing its Attributes page (one page of rows).
// Each figure is the median of several runs (the last two: one run), in milliseconds.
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
#include "ui/Fonts.h"
#include "ui/IntSpinBox.h"
#include "ui/Theme.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    install_font_substitutions();
    const ApplyStatus applied = apply_rules_file(
        std::filesystem::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml", "eng");
    if (!applied.ok()) {
        std::fprintf(stderr, "rules did not apply: %s\n", applied.error().c_str());
        return 1;
    }
    apply_themed_style();
    setup_widget_kit();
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
            tab._load();
            qt.processEvents();
        });
    if (tab.state.attributes->size() != 300) {
        std::fprintf(stderr, "the large character did not load: %s\n", qPrintable(script->last().text));
        return 1;
    }

    auto* page2 = static_cast<editors::Page2*>(tab._pages[PAGE_ATTRS]);
    editors::LevelledList* attrs = page2->attributes_editor();
    const double rebuild_ms = median_ms(21, {}, [&] { attrs->rebuild(); });

    tab._show_page(PAGE_ATTRS);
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

    tab._show_page(PAGE_CORE);
    qt.processEvents();
    auto* body = tab.findChild<IntSpinBox*>(QStringLiteral("stat_spin_Body"));
    const double stat_ms = median_ms(41, {}, [&] { type_digit(body, digit = digit % 5 + 2); });

    auto show = [&](int page) {
        return median_ms(
            9,
            [&] {
                tab._show_page(PAGE_CORE);
                qt.processEvents();
            },
            [&] {
                tab._show_page(page);
                tab.repaint();
            });
    };
    const double skills_ms = show(PAGE_SKILLS);
    const double mecha_ms = show(PAGE_MECHA);

    std::printf(
        "Item editors, large character (300 attributes, 100 weapons, 60 defects, 25 skills, 10 mecha)\n");
    print("rebuild of the 300-row attribute list (pool exists)", rebuild_ms, 5);
    print("keystroke in an attribute level field -> status line", level_ms, 0.5);
    print("keystroke in a Core page stat field -> status line", stat_ms, 0.5);
    print("showing the Skills page", skills_ms, 30);
    print("showing the Mecha page", mecha_ms, 30);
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
    tab._show_page(PAGE_CORE);
    qt.processEvents();
    script->file_answers.push_back(QString::fromStdString(many_file.string()));
    auto start = Clock::now();
    tab._load();
    qt.processEvents();
    const double many_load_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    start = Clock::now();
    tab._show_page(PAGE_ATTRS);
    qt.processEvents();
    const double many_show_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("Character of %d attributes (%zu read)\n", many, tab.state.attributes->size());
    print("loading it, Core page shown, every page built", many_load_ms, 1000);
    print("then showing the Attributes page", many_show_ms, 1000);
    std::filesystem::remove(many_file);
    set_dialogs(nullptr);
    return 0;
}
