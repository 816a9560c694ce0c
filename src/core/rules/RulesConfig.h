#pragma once
// Reading a language's rules file and putting its tables in force, all or nothing.

#include "rules/RuleTablesBuilder.h"
#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <unordered_map>

namespace zarn {

// English key -> display name, from the named entries of the whole file and then
// `settings_names`. Malformed entries are passed over here; applying reports them.
std::unordered_map<std::string, std::string> _build_name_table(const nlohmann::ordered_json& config);

// Reads, validates, compiles and builds; nothing is put in force. A failure's kind
// is Unreadable, InvalidToml, Formula or Schema.
Result<RuleTables> load_rules_file(const std::filesystem::path& file, const std::string& code);

// Builds every table of the rules file and puts them in force at once with LANG =
// `code`; on any failure the tables and language in force stay exactly as they were.
Status apply_rules_file(const std::filesystem::path& file, const std::string& code);

}  // namespace zarn
