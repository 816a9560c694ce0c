#pragma once
// Restarting the program after the settings window changed the colour scheme: a new
// process of the same executable with the same arguments is started, the main window
// is destroyed without asking again, and this process ends with status 0. Tests put a
// recorder in place of the real restart.

#include <QStringList>

#include <functional>

class QWidget;

namespace zarn {

using RestartFn = std::function<void(QWidget&)>;

// Carries out the restart (or what a test put in its place); the main window is
// hidden and destroyed when the new process has started.
void restart_program(QWidget& main_window);
// nullptr restores the real restart.
void set_restart_handler(RestartFn handler);

// Keeps the arguments the program was started with (without the program name).
// `main` calls it before the application object exists, because that object takes
// the arguments it understands itself (-style, -platform, -display, ...) out of
// argv, and the new process must get exactly the original ones.
void remember_arguments(int argc, const char* const* argv);
// The arguments a restart passes: those remembered, or the application's own when
// none were remembered.
QStringList restart_arguments();

}  // namespace zarn
