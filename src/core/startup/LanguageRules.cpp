/*
 * Finds a language code's rules file and passes it to the TOML reader or to the rules applier.
 */
#include "startup/LanguageRules.h"

#include "rules/RulesConfig.h"
#include "rules/TomlDocument.h"
#include "startup/Folders.h"
#include "startup/LanguageList.h"

#include <nlohmann/json.hpp>

namespace zarn {

namespace fs = std::filesystem;

fs::path rules_file_for(const std::string& code)
{
    // The first listed entry with the code wins; a code discovery did not list falls back to the
    // conventional name in CONFIG_DIR.
    for (const auto& lang : LANGS())
        if (lang.code == code)
            return lang.file;
    return CONFIG_DIR() / ("zarn2nd_config_" + code + ".toml");
}

Result<nlohmann::ordered_json> _load_config(const std::string& code)
{
    return read_toml_file(rules_file_for(code));
}

Status _apply_lang(const std::string& code)
{
    return apply_rules_file(rules_file_for(code), code);
}

}  // namespace zarn
