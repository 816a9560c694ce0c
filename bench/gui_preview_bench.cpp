// Figures for the sheet preview and printing, on the large character fixture:
//  - opening the preview: from show() to the first page drawn, in a fresh process
//    (the first layout also starts fontconfig and Pango) and then again with a new
//    window each time; target: the first page within 150 ms;
//  - a redraw after an edit: the processor time from the edit to every page in view
//    drawn again (the pause before it is idle time); target: within 100 ms of CPU;
//  - printing every page at 300 dpi through QPrinter into a PDF file; target: under 3 s.
// Run: QT_QPA_PLATFORM=offscreen build/bench/gui_preview_bench

#include "BuildPaths.h"
#include "model/CharacterFile.h"
#include "model/CharacterState.h"
#include "rules/RulesConfig.h"
#include "windows/SheetPreviewWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

using namespace zarn;
namespace fs = std::filesystem;

namespace {

double cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    const fs::path root(ZARN_SOURCE_DIR);
    if (const Status applied = apply_rules_file(root / "language_files" / "zarn2nd_config_eng.toml", "eng");
        !applied.ok()) {
        std::fprintf(stderr, "the rules did not apply: %s\n", applied.error().c_str());
        return 1;
    }
    CharacterState state;
    if (const Status loaded =
            load_character_file(state, root / "tests" / "fixtures" / "model" / "large_character.json");
        !loaded.ok()) {
        std::fprintf(stderr, "the large character did not load: %s\n", loaded.error().c_str());
        return 1;
    }

    const auto open_once = [&](double* cpu) {
        auto window = std::make_unique<SheetPreviewWindow>(nullptr, state, std::vector<fs::path>{});
        window->resize(760, 900);
        QElapsedTimer clock;
        const double cpu_start = cpu_ms();
        clock.start();
        window->show();
        while (!window->page_drawn(0))
            qt.processEvents();
        const double wall = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (cpu)
            *cpu = cpu_ms() - cpu_start;
        return std::pair(std::move(window), wall);
    };

    double first_cpu = 0;
    auto [window, first_wall] = open_once(&first_cpu);
    std::printf("large character: %d pages\n", window->page_count());
    std::printf("open, first page drawn, fresh process:  %7.1f ms (%.1f ms CPU)\n", first_wall, first_cpu);
    std::vector<double> opens, open_cpus;
    for (int i = 0; i < 5; ++i) {
        double cpu = 0;
        opens.push_back(open_once(&cpu).second);
        open_cpus.push_back(cpu);
    }
    std::printf("open, first page drawn, median of 5:     %7.1f ms (%.1f ms CPU)   target: 150 ms\n",
        median(opens), median(open_cpus));

    while (!window->up_to_date())
        qt.processEvents();
    std::vector<double> redraws;
    for (int i = 0; i < 5; ++i) {
        const double cpu_start = cpu_ms();
        state.char_name.set("Large Character " + std::to_string(i));
        window->character_changed();
        while (!window->up_to_date())
            qt.processEvents(QEventLoop::WaitForMoreEvents);
        redraws.push_back(cpu_ms() - cpu_start);
    }
    std::printf("redraw after an edit (pages in view), median of 5: %5.1f ms CPU   target: 100 ms\n",
        median(redraws));

    QTemporaryDir scratch;
    std::vector<double> prints;
    for (int i = 0; i < 3; ++i) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratch.filePath(QStringLiteral("printed.pdf")));
        printer.setResolution(300);
        QElapsedTimer clock;
        clock.start();
        if (const Status printed = window->print_to(printer); !printed.ok()) {
            std::fprintf(stderr, "printing failed: %s\n", printed.error().c_str());
            return 1;
        }
        prints.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("print all %d pages at 300 dpi, median of 3: %8.1f ms   target: 3000 ms\n",
        window->page_count(), median(prints));
    return 0;
}
