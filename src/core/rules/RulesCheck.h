#pragma once
// Checking a rules file the way start-up would apply it, for the command line.

#include "util/Result.h"

#include <filesystem>
#include <string>

namespace zarn {

// Ok when the file applies; otherwise the message the program would show. `code` is
// the language the file is applied as (the command line takes it from the file
// name: "zarn2nd_config_fra.toml" is fra). Nothing is put in force.
Status check_rules_file(const std::filesystem::path& file, const std::string& code);

}  // namespace zarn
