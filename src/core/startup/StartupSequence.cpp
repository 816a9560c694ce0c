#include "startup/StartupSequence.h"

#include "rules/RuleTables.h"
#include "startup/LanguageDiscovery.h"
#include "startup/LanguageInstall.h"
#include "startup/LanguageList.h"
#include "startup/LanguageRules.h"

namespace zarn {

std::string invalid_formula_text(const std::string& error)
{
    return "The TOML configuration contains an unsafe formula:\n\n" + error
        + "\n\nOnly arithmetic expressions are allowed.\nThe application cannot start.";
}

StartupOutcome prepare_startup_rules(
    const InstallDialogFn& run_install_dialog, const EndProcessFn& end_process)
{
    StartupOutcome outcome;
    // Copies of an installation that was cut short (the process killed, the power
    // gone) would otherwise lie in the configuration folder for ever.
    sweep_install_leftovers();
    const auto lang = _pick_startup_lang(run_install_dialog, end_process);
    if (!lang)
        return outcome;  // installation cancelled: status 0, no message
    set_langs(_available_langs());

    const Status status = _apply_lang(*lang);
    if (status) {
        outcome.ready = true;
        return outcome;
    }
    outcome.exit_status = 1;
    if (status.error_value().is_formula_or_toml()) {
        outcome.box_title = INVALID_FORMULA_TITLE;
        outcome.box_text = invalid_formula_text(status.error());
    } else {
        outcome.box_title = UNUSABLE_RULES_TITLE;
        outcome.box_text = "The rules file of the language '" + *lang + "' cannot be used:\n\n"
            + status.error() + "\n\nThe application cannot start.";
    }
    return outcome;
}

}  // namespace zarn
