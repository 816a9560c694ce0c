#pragma once
// Reading a language's rules file and putting its tables in force, all or nothing.

#include "rules/ApplyStatus.h"
#include "rules/RuleTablesBuilder.h"
#include "util/Result.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <unordered_map>

namespace zarn {

// The rules file of a language: the one discovery listed for the code (_LANGS), else
// "zarn2nd_config_<code>.toml" in CONFIG_DIR.
std::filesystem::path rules_file_for(const std::string& code);

// The parsed file, tables and keys in document order. Read failures and invalid TOML
// are failures of the call.
Result<nlohmann::ordered_json> _load_config(const std::string& code);

// English key -> display name, from the named entries of the whole file and then
// `settings_names`. Malformed entries are passed over here; applying reports them.
std::unordered_map<std::string, std::string> _build_name_table(const nlohmann::ordered_json& config);

// Reads, validates, compiles and builds; nothing is put in force.
BuiltRules load_rules_file(const std::filesystem::path& file, const std::string& code);

// Builds every table of the language and puts them in force at once with _LANG; on
// any failure the tables and language in force stay exactly as they were.
ApplyStatus _apply_lang(const std::string& code);
// The same for a file given by path (the command-line check).
ApplyStatus apply_rules_file(const std::filesystem::path& file, const std::string& code);

} // namespace zarn
