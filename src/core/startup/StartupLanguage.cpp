/*
 * Chooses the start-up language: a remembered language that is still installed wins, with nothing
 * remembered "eng" is taken if installed, and otherwise the passed-in dialog runs and the choice
 * it stored is read back. A cancelled dialog, or one that stored nothing, leads to end_process(0)
 * and no result.
 */
#include "startup/StartupLanguage.h"

#include "startup/LanguageDiscovery.h"
#include "startup/Prefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zarn {

namespace {

// "Set" means present with a non-empty text; the program writes nothing else.
std::optional<std::string> preferred_lang()
{
    const auto prefs = _load_prefs();
    const auto it = prefs.find("lang");
    if (it == prefs.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::string missing_language_reason(const std::string& code)
{
    return "The previously selected language '" + code
        + "' is no longer available.\n"
          "Please select a language to use.";
}

std::optional<std::string> _pick_startup_lang(
    const InstallDialogFn& run_install_dialog, const EndProcessFn& end_process)
{
    const auto langs = _available_langs();
    auto installed = [&](const std::string& code) {
        return std::any_of(langs.begin(), langs.end(), [&](const auto& l) { return l.code == code; });
    };
    const auto preferred = preferred_lang();

    if (preferred && installed(*preferred))
        return preferred;
    if (!preferred && installed("eng"))
        return std::string("eng");

    // The reason is empty when nothing was remembered or no language is installed at all; a
    // remembered "deu" beside an installed "eng" gets the two-line text.
    const std::string reason = preferred && !langs.empty() ? missing_language_reason(*preferred) : "";
    if (run_install_dialog(reason)) {
        // The dialog stores its choice in the preferences.
        if (auto chosen = preferred_lang())
            return chosen;
    }
    // Also reached when the dialog returned true but left no language in the preferences.
    end_process(0);
    return std::nullopt;
}

}  // namespace zarn
