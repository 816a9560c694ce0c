#include "CharacterLoading.h"

#include "model/CharacterFile.h"
#include "rules/RulesConfig.h"
#include "startup/Folders.h"
#include "startup/LanguageRules.h"
#include "startup/StartupLanguage.h"

#include <filesystem>
#include <ostream>

namespace zarn::cli {

namespace {

// "zarn2nd_config_fra.toml" -> "fra"; a file named otherwise keeps its stem.
std::string language_code_of(const std::filesystem::path& file)
{
    const std::string stem = file.stem().string();
    const auto underscore = stem.rfind('_');
    return underscore == std::string::npos ? stem : stem.substr(underscore + 1);
}

ApplyStatus apply_startup_language(bool& none_installed)
{
    init_folders(running_executable(nullptr));
    auto code = _pick_startup_lang([](const std::string&) { return false; },  // no dialog here
                                   [](int) {});
    if (!code) {
        none_installed = true;
        return ApplyStatus::failure(ConfigErrorKind::Unreadable, "");
    }
    return _apply_lang(*code);
}

} // namespace

LoadedCharacter load_character_for_command(const std::vector<std::string>& args, Io& io,
                                           const std::string& usage)
{
    LoadedCharacter result;
    std::optional<std::string> rules_file;
    std::optional<std::string> char_file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--rules" && i + 1 < args.size() && !rules_file) {
            rules_file = args[++i];
        } else if (!char_file && (args[i].empty() || args[i][0] != '-')) {
            char_file = args[i];
        } else {
            io.err << "usage: zarn2nd-cli " << usage << "\n";
            result.exit_code = 2;
            return result;
        }
    }
    if (!char_file) {
        io.err << "usage: zarn2nd-cli " << usage << "\n";
        result.exit_code = 2;
        return result;
    }

    bool none_installed = false;
    const ApplyStatus applied = rules_file
                                    ? apply_rules_file(*rules_file, language_code_of(*rules_file))
                                    : apply_startup_language(none_installed);
    if (!applied) {
        if (none_installed)
            io.err << "No rules language is installed; name a rules file with --rules RULES.toml.\n";
        else
            io.err << "Could not apply the rules: " << applied.error() << "\n";
        result.exit_code = 1;
        return result;
    }

    result.state = std::make_unique<CharacterState>();
    if (auto loaded = load_character_file(*result.state, *char_file); !loaded) {
        io.err << "Could not load: " << loaded.error() << "\n";
        result.state.reset();
        result.exit_code = 1;
    }
    return result;
}

} // namespace zarn::cli
