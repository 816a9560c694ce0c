#pragma once
// Checking a rules file the way start-up would apply it, for the command line.

#include <filesystem>
#include <string>

namespace zarn {

struct CheckOutcome {
    int exit_status;  // 0 when the file applies, 1 otherwise
    std::string text;  // "OK", or the message the program would show
};

// `code` is the language the file is applied as (the command line takes it from the
// file name: "zarn2nd_config_fra.toml" is fra).
CheckOutcome check_rules_file(const std::filesystem::path& file, const std::string& code);

}  // namespace zarn
