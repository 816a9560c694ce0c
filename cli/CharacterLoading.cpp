/*
 * Puts a rules language in force for a character sub-command, then loads the character file into a
 * new state. load_character_for_command uses the --rules file when it is given, with a language
 * code taken from its file name. Otherwise it runs the start-up language choice with a dialog
 * callback that always declines, and turns the reason that dialog would have shown into a message.
 * The character is loaded only after the rules are in force. Every failure is written to the error
 * stream and sets exit_code to 1.
 */
#include "CharacterLoading.h"

#include "model/CharacterFile.h"
#include "rules/RulesConfig.h"
#include "startup/Folders.h"
#include "startup/LanguageRules.h"
#include "startup/LanguageDiscovery.h"
#include "startup/StartupLanguage.h"

#include <filesystem>
#include <ostream>

namespace zarn::cli {

namespace {

// "zarn2nd_config_fra.toml" -> "fra"; a file named otherwise keeps its stem.
std::string language_code_of(const std::filesystem::path& file)
{
    const std::string stem = file.stem().string();
    // rfind takes the last underscore, so "zarn2nd_config_fra" gives "fra"; a stem with no
    // underscore, such as "rules", comes back whole.
    const auto underscore = stem.rfind('_');
    return underscore == std::string::npos ? stem : stem.substr(underscore + 1);
}

// Chooses the language as the program's start-up does. Where the program would show
// its installation dialog, `not_chosen` says why no language could be used.
Status apply_startup_language(std::string& not_chosen)
{
    init_folders(running_executable(nullptr));
    std::string dialog_reason;
    // The first callback stands in for the installation dialog: it keeps the reason and answers
    // false, so the choice goes on without a dialog; the second callback ignores its int.
    auto code = _pick_startup_lang(
        [&](const std::string& reason) {
            dialog_reason = reason;
            return false;  // there is no dialog here
        },
        [](int) {});
    if (code)
        return _apply_lang(*code);
    const std::string hint = "name a rules file with --rules RULES.toml, or start the program to choose one.";
    // Only the first line of the dialog's reason is kept, followed by the hint; with no reason,
    // the message tells an empty installation apart from a missing preference without English.
    if (!dialog_reason.empty())
        not_chosen =
            dialog_reason.substr(0, dialog_reason.find('\n')) + "\nPlease select a language to use: " + hint;
    else if (_available_langs().empty())
        not_chosen = "No rules language is installed; " + hint;
    else
        not_chosen = "No language is chosen in the preferences and English is not installed; " + hint;
    return Status::failure(ErrorKind::Unreadable, not_chosen);
}

}  // namespace

LoadedCharacter load_character_for_command(const CommandArgs& args, Io& io)
{
    LoadedCharacter result;
    const std::optional<std::string> rules_file = args.option("rules");
    const std::string& char_file = args.positional.at(0);

    std::string not_chosen;
    // Only the start-up path can fill not_chosen, and the caller prints it in place of the status
    // error.
    const Status applied = rules_file ? apply_rules_file(*rules_file, language_code_of(*rules_file))
                                      : apply_startup_language(not_chosen);
    if (!applied) {
        if (!not_chosen.empty())
            io.err << not_chosen << "\n";
        else
            io.err << "Could not apply the rules: " << applied.error() << "\n";
        result.exit_code = 1;
        return result;
    }

    result.state = std::make_unique<CharacterState>();
    if (auto loaded = load_character_file(*result.state, char_file); !loaded) {
        io.err << "Could not load: " << loaded.error() << "\n";
        // A failed load drops the half-filled state, so callers get either a state with exit code
        // 0 or no state with exit code 1.
        result.state.reset();
        result.exit_code = 1;
    }
    return result;
}

}  // namespace zarn::cli
