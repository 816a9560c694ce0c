// zarn2nd: the desktop program. Start-up runs once, in this order: folders, start-up
// language, language list, rules of that language, colour scheme, main window, event
// loop. Each step either succeeds or ends the process with a message; everything
// after the folders is open_main_window, the path the interface tests drive.

#include "app/InstanceChannel.h"
#include "app/ProgramCommandLine.h"
#include "app/ProgramStart.h"
#include "app/ZARNApp.h"
#include "startup/Folders.h"
#include "windows/InstallDialog.h"
#include "windows/ProgramRestart.h"
#include "ui/AppIcon.h"
#include "ui/FontConfigPreload.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

// Without a display Qt would abort with a message about platform plugins; say what
// is missing instead. An explicit platform (offscreen, wayland, ...) is left to Qt.
bool display_available()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    // --help, --version and a wrong usage are answered without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const zarn::ProgramCommandLine command_line = zarn::read_program_command_line(arguments);
    switch (command_line.action) {
    case zarn::ProgramCommandLine::Action::ShowHelp:
        std::fputs(qPrintable(zarn::program_usage_text()), stdout);
        return 0;
    case zarn::ProgramCommandLine::Action::ShowVersion:
        std::fputs(qPrintable(zarn::program_version_text()), stdout);
        return 0;
    case zarn::ProgramCommandLine::Action::UsageError:
        std::fprintf(stderr, "zarn2nd: %s\n%s", qPrintable(command_line.error),
            qPrintable(zarn::program_usage_text()));
        return 2;
    case zarn::ProgramCommandLine::Action::Run: break;
    }

    if (!display_available()) {
        std::fprintf(stderr,
            "zarn2nd: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Start it from a desktop session, or under a virtual display: xvfb-run %s\n",
            argc > 0 ? argv[0] : "zarn2nd");
        return 1;
    }

    // A restart passes the arguments exactly as given; the application object takes
    // out those it understands itself.
    zarn::remember_arguments(argc, argv);
    // The font caches load while the application object starts.
    zarn::FontConfigPreload::start();
    QApplication app(argc, argv);
    // The icon and desktop entry name of every window, the toolkit's dialogs included.
    zarn::apply_program_identity();

    // 1. Folders.
    zarn::init_folders(zarn::running_executable(argc > 0 ? argv[0] : nullptr));
    // A program running on these folders takes the files and comes to the front.
    if (zarn::InstanceChannel::hand_over(command_line.files))
        return 0;

    // 2. to 6. Language, language list, rules, colour scheme, main window.
    const zarn::ProgramStart started = zarn::open_main_window(zarn::_run_install_dialog);
    if (!started.window)
        return started.exit_status;

    // 7. Until the main window is closed (it deletes itself, which ends the loop).
    started.window->show();
    // Later starts hand their files to this window.
    zarn::listen_for_later_starts(*started.window);
    // Once the window is on screen: unsaved characters of a crashed run, then the
    // files named on the command line.
    QPointer<zarn::ZARNApp> window = started.window;
    QTimer::singleShot(0, window, [window, files = command_line.files] {
        if (window)
            zarn::after_window_shown(*window, files);
    });
    return app.exec();
}
