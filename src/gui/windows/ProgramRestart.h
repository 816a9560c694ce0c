#pragma once
// Restarting the program after the settings window changed the colour scheme: a new
// process of the same executable with the same arguments is started, the main window
// is destroyed without asking again, and this process ends with status 0. Tests put a
// recorder in place of the real restart.

#include <functional>

namespace zarn {

class ZARNApp;

using RestartFn = std::function<void(ZARNApp&)>;

// Carries out the restart (or what a test put in its place).
void restart_program(ZARNApp& app);
// nullptr restores the real restart.
void set_restart_handler(RestartFn handler);

}  // namespace zarn
