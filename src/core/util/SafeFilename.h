#pragma once
// A default file name from a character's or mecha's name.

#include <string>
#include <string_view>

namespace zarn {

// Drops control characters (U+0000 to U+001F, U+007F to U+009F), replaces each of
// \ / : * ? " < > | by an underscore and trims white space at both ends; an empty
// result becomes "character". Text is UTF-8.
std::string safe_filename(std::string_view name);

}  // namespace zarn
