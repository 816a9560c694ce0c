#pragma once
// TOML text read into a nested JSON-like value whose tables keep the document order
// of their keys (the TOML library itself iterates in key order). Integers stay
// integers, floats floats; dates and times become their TOML text.

#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace zarn {

// A syntax error comes back as the TOML reader's description with its position:
// "Error while parsing array: encountered end-of-file (line 1, column 8)".
Result<nlohmann::ordered_json> parse_toml(std::string_view text, std::string_view source_name = {});

// Read failures carry the system's description and the path.
Result<nlohmann::ordered_json> read_toml_file(const std::filesystem::path& path);

}  // namespace zarn
