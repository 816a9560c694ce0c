// Figures for the desktop program's responsiveness:
//  (a) start-up to the first shown main window (the program's own start-up after the
//      folders, with the time it spends opening the window and painting it), next to
//      a bare Qt window started and measured the same way. Each run is a fresh
//      process: this program starting itself with --child=main, --child=text or
//      --child=bare, timed from launch until the child reports its window exposed;
//      the exposed window has been painted and flushed by then (the widgets paint
//      while the expose event is handled). The bare window is a plain QWidget with a
//      title, of the main window's size, on the same platform plugin; the text window
//      adds two labels in the program's fonts with emoji, the floor any window with
//      the program's texts pays. The work after the first picture (the pages not
//      shown yet) is printed on its own with the repaints it causes.
//  (b) a keystroke in a stat field and in an attribute's level cell until the
//      labels are refreshed, on a large character (300 attributes, 100 weapons,
//      60 defects, 10 mecha of 40 entries).
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/gui_startup_bench

#include "BuildPaths.h"
#include "LargeCharacter.h"
#include "app/CharacterTab.h"
#include "app/ProgramStart.h"
#include "app/ZARNApp.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "rules/RulesConfig.h"
#include "rules/RuleTables.h"
#include "startup/Folders.h"
#include "ui/ColourScheme.h"
#include "ui/FontConfigPreload.h"
#include "ui/Fonts.h"
#include "ui/IntSpinBox.h"
#include "ui/WidgetKit.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace zarn;
using Clock = std::chrono::steady_clock;

namespace {

std::filesystem::path rules_file()
{
    const std::filesystem::path shipped =
        std::filesystem::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml";
    if (std::filesystem::exists(shipped))
        return shipped;
    return std::filesystem::path(ZARN_FIXTURES_DIR) / "gui" / "zarn2nd_config_eng.toml";
}

bool apply_rules()
{
    const Status applied = apply_rules_file(rules_file(), "eng");
    if (!applied.ok())
        std::fprintf(stderr, "rules did not apply: %s\n", applied.error().c_str());
    return applied.ok();
}

// Counts the paint events widgets receive once the first picture is out.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            ++paints;
        return false;
    }
};

// Waits until the window is exposed, then says so on stdout. The widgets paint and
// flush the exposed window while its expose event is handled, so that moment is the
// first picture on screen. The work the event loop does next (the pages not shown
// yet, any update still queued) is timed on its own, with the number of widget
// paints it causes: none means the first picture was already the complete one.
int run_until_exposed(
    QApplication& qt, QWidget& window, std::chrono::steady_clock::time_point* shown = nullptr)
{
    window.show();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()))
        qt.processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (shown)
        *shown = std::chrono::steady_clock::now();
    std::printf("shown\n");
    std::fflush(stdout);
    PaintCounter counter;
    qt.installEventFilter(&counter);
    const auto after = std::chrono::steady_clock::now();
    qt.processEvents();
    qt.processEvents();
    std::printf("phase after_first_picture %.3f\n",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - after).count());
    std::printf("phase repaints_after_first_picture %d\n", counter.paints);
    qt.removeEventFilter(&counter);
    std::fflush(stdout);
    return 0;
}

enum class Child { Bare, Text, Main };

double ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

int child_main(int argc, char** argv, Child kind)
{
    // As the program's main does, the windows with text read the font caches while
    // the application object starts.
    if (kind != Child::Bare)
        FontConfigPreload::start();
    QApplication qt(argc, argv);
    if (kind == Child::Bare) {
        QWidget bare;
        bare.setWindowTitle(QStringLiteral("ZARN 2nd Edition — Character Creator"));
        bare.resize(1260, 760);
        return run_until_exposed(qt, bare);
    }
    install_font_substitutions();
    if (kind == Child::Text) {
        // The font work any window with the program's texts pays: both families, bold,
        // and the colour emoji of the buttons.
        QWidget window;
        window.setWindowTitle(QStringLiteral("ZARN 2nd Edition — Character Creator"));
        window.resize(1260, 760);
        auto* serif = new QLabel(QStringLiteral("⚔  ZARN 2E  ⚔  💾 Save  📂 Load  ① Core"), &window);
        serif->setFont(kit_font(QStringLiteral("Georgia"), 10, true));
        auto* mono = new QLabel(QStringLiteral("Character Name: 12345"), &window);
        mono->setFont(kit_font(QStringLiteral("Courier"), 10));
        mono->move(0, 40);
        return run_until_exposed(qt, window);
    }
    // The program's own start-up after the folders (open_main_window, as main runs
    // it), on a program folder that holds the shipped English rules file.
    std::filesystem::path folder;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).substr(0, 9) == "--folder=")
            folder = std::string_view(argv[i]).substr(9);
    set_folders(Folders::development_run(folder));
    const auto opening = Clock::now();
    const ProgramStart started = open_main_window([](const std::string&) { return false; });
    if (!started.window)
        return 1;
    const auto opened = Clock::now();
    Clock::time_point painted;
    const int status = run_until_exposed(qt, *started.window, &painted);
    std::printf("phase open_main_window %.3f\n", ms(opening, opened));
    std::printf("phase show_to_painted %.3f\n", ms(opened, painted));
    std::fflush(stdout);
    delete started.window;
    return status;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Phases the main child reports after its window is shown, in ms.
std::map<std::string, std::vector<double>>& phases()
{
    static std::map<std::string, std::vector<double>> p;
    return p;
}

double time_child(const QString& program, const char* kind, const QString& folder)
{
    QProcess child;
    const auto start = Clock::now();
    child.start(program,
        {QStringLiteral("--child=%1").arg(QLatin1String(kind)), QStringLiteral("--folder=") + folder});
    child.waitForReadyRead(30000);
    const auto shown = Clock::now();
    child.waitForFinished(30000);
    if (std::string_view(kind) != "main")
        return ms(start, shown);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "phase")
            phases()[parts[1].toStdString()].push_back(parts[2].toDouble());
    }
    return ms(start, shown);
}

void start_up_figures(const QString& program)
{
    // A program folder holding the shipped English rules file, as an installed run has it.
    QTemporaryDir folder;
    const Folders layout = Folders::development_run(folder.path().toStdString());
    std::filesystem::create_directories(layout.config_dir);
    std::filesystem::copy_file(rules_file(), layout.config_dir / "zarn2nd_config_eng.toml");

    constexpr int RUNS = 15;
    std::vector<double> bare, text, full;
    for (int i = 0; i < RUNS; ++i) {
        bare.push_back(time_child(program, "bare", folder.path()));
        text.push_back(time_child(program, "text", folder.path()));
        full.push_back(time_child(program, "main", folder.path()));
    }
    const double b = median(bare), x = median(text), f = median(full);
    std::printf("(a) start-up to the first shown window, median of %d fresh processes:\n", RUNS);
    std::printf("    bare Qt window              %8.1f ms\n", b);
    std::printf("    bare window with two labels %8.1f ms   (%.2f x; the fonts and emoji alone)\n", x, x / b);
    std::printf("    main window                 %8.1f ms   (%.2f x the bare window; target at most "
                "1.5 x)\n",
        f, f / b);
    for (const auto& [name, values] : phases()) {
        if (name.rfind("repaints", 0) == 0)
            std::printf("      %-31s %6.0f\n", name.c_str(), median(values));
        else
            std::printf("      of which %-22s %6.1f ms\n", name.c_str(), median(values));
    }
}

// Selects the field's text, then times one key press and release of `digit`.
double time_keystroke(QWidget* field, int key, const QString& text)
{
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    const auto start = Clock::now();
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void keystroke_figures()
{
    auto* app = new ZARNApp;
    app->show();
    CharacterTab* tab = app->active_tab();
    bench::fill_large_character(tab->state);
    QApplication::processEvents();

    constexpr int RUNS = 400;
    QWidget* body = tab->findChild<QWidget*>(QStringLiteral("stat_spin_Body"));
    body->setFocus();
    std::vector<double> stat;
    for (int i = 0; i < RUNS; ++i)
        stat.push_back(time_keystroke(
            body, i % 2 ? Qt::Key_4 : Qt::Key_5, i % 2 ? QStringLiteral("4") : QStringLiteral("5")));

    // An attribute's level: its cell is what the level field of a list row writes.
    ObservableText& level = tab->state.attributes->at(150)->level;
    std::vector<double> attr;
    for (int i = 0; i < RUNS; ++i) {
        const auto start = Clock::now();
        level.set(i % 2 ? "2" : "3");
        attr.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("(b) keystroke to refreshed labels, large character, median of %d:\n", RUNS);
    std::printf("    Body stat field          %8.3f ms   (target under 2 ms)\n", median(stat));
    std::printf("    attribute level change   %8.3f ms\n", median(attr));
    tab->state.mark_clean();
    delete app;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--child=main")
            return child_main(argc, argv, Child::Main);
        if (arg == "--child=text")
            return child_main(argc, argv, Child::Text);
        if (arg == "--child=bare")
            return child_main(argc, argv, Child::Bare);
    }
    QApplication qt(argc, argv);
    start_up_figures(QCoreApplication::applicationFilePath());
    install_font_substitutions();
    if (!apply_rules())
        return 1;
    _apply_scheme_dict(_scheme_colours(nlohmann::ordered_json::object()));
    setup_widget_kit();
    keystroke_figures();
    return 0;
}
