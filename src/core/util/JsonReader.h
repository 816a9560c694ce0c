#pragma once
// Reading JSON text and files. Every failure (syntax, invalid UTF-8, a NUL byte
// anywhere, a number out of range, nesting too deep to handle safely) comes back as
// a message; nothing throws.

#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace zarn {

// Deeper nesting is refused: copying or writing such a value would exhaust the stack.
inline constexpr std::size_t JSON_MAX_DEPTH = 512;

// Keys keep their order; of a key given twice, the first place and the last value.
Result<nlohmann::ordered_json> parse_json(std::string_view bytes);

// Reads the whole file and parses it.
Result<nlohmann::ordered_json> read_json_file(const std::filesystem::path& path);

}  // namespace zarn
