#pragma once
// The window-free part of start-up: remove what an installation cut short left
// behind, choose the language, discover the installed languages again (so that
// files installed by the dialog are listed), and apply the chosen language. The caller shows the message box this hands back, if any,
// and then ends the process with the status given.

#include "startup/StartupLanguage.h"

#include <string>

namespace zarn {

struct StartupOutcome {
    bool ready = false;  // rules in force: go on with the scheme and the main window
    int exit_status = 0;  // when not ready
    std::string box_title;  // an error box to show before ending; empty: none
    std::string box_text;
};

inline constexpr const char* INVALID_FORMULA_TITLE = "Invalid formula in config";
inline constexpr const char* UNUSABLE_RULES_TITLE = "Rules file cannot be used";

// The box text for a formula error or a file that is no valid TOML.
std::string invalid_formula_text(const std::string& error);

StartupOutcome prepare_startup_rules(
    const InstallDialogFn& run_install_dialog, const EndProcessFn& end_process);

}  // namespace zarn
