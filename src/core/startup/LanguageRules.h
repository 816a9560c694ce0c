#pragma once
// The rules file of an installed language, found by its code, and putting it in force.

#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace zarn {

// The rules file of a language: the one discovery listed for the code (LANGS), else
// "zarn2nd_config_<code>.toml" in CONFIG_DIR.
std::filesystem::path rules_file_for(const std::string& code);

// The parsed file, tables and keys in document order. Read failures and invalid TOML
// are failures of the call.
Result<nlohmann::ordered_json> _load_config(const std::string& code);

// Builds every table of the language and puts them in force at once with LANG; on
// any failure the tables and language in force stay exactly as they were.
Status _apply_lang(const std::string& code);

}  // namespace zarn
