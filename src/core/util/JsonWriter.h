#pragma once
// The one JSON file form every file of the program is written in: two-space
// indentation, one member or element per line, [] and {} when empty, everything
// outside ASCII as lower-case \uXXXX escapes (surrogate pairs above U+FFFF), floats
// in their shortest round-tripping text (2.0, 1e+16), no line break at the end.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace zarn {

// Invalid UTF-8 in a string is written as U+FFFD; NaN and the infinities, which
// JSON cannot hold, as null.
std::string to_file_form(const nlohmann::ordered_json& value);

}  // namespace zarn
