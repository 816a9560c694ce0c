#pragma once
// Choosing the language to start in, from the preferences and the installed rules
// files. The installation dialog and the ending of the process are passed in, so
// that every branch of the choice runs without windows.

#include <functional>
#include <optional>
#include <string>

namespace zarn {

// Runs the installation dialog with a reason text (empty: none); false when the
// user cancelled or closed it.
using InstallDialogFn = std::function<bool(const std::string& reason)>;
// Ends the process with the given status; does not return in the program.
using EndProcessFn = std::function<void(int status)>;

// The two lines shown when the remembered language has gone.
std::string missing_language_reason(const std::string& code);

// The code to start in; nothing after end_process was called (when it returns).
std::optional<std::string> _pick_startup_lang(
    const InstallDialogFn& run_install_dialog, const EndProcessFn& end_process);

}  // namespace zarn
