#pragma once
// The arsenal file: a weapon library kept apart from any character. Written as
// {"arsenal": [weapon objects]} in the program's JSON file form, each weapon object
// with "name", "level", "modifier", "gear", "desc", "advantages", "defects" in this
// order, as in a character file.
//
// Reading is lenient: a top-level array is the weapon array itself; an object
// without "arsenal" is an empty arsenal; missing keys take the defaults (name
// "Unnamed", level "1", modifier "0", gear off, empty description, no advantages or
// defects); non-string texts are converted (2 becomes "2"); gear is on for any value
// JSON counts as true; a bare key in "advantages"/"defects" stands for level 1 and
// other elements are kept as read. Elements of the weapon array that are not
// objects are skipped. Only an "arsenal" value that is no array, or a top level that
// is neither object nor array, makes the file invalid.

#include "model/EntryList.h"
#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace zarn {

inline constexpr const char* STARTER_ARSENAL_FILE = "ZARN2nd_Native_Arsenal.json";

struct ArsenalReadError {
    bool invalid_structure = false;  // parsed, but no arsenal ("Invalid arsenal file.")
    std::string message;  // otherwise the reading or parsing failure
};

// New weapon entries (new cells) from a parsed file.
Result<std::vector<WeaponEntryPtr>> arsenal_from_json(const nlohmann::ordered_json& document);

// Reads and parses the file; on failure says whether the file was unreadable or
// malformed JSON (message) or of the wrong structure.
std::variant<std::vector<WeaponEntryPtr>, ArsenalReadError> load_arsenal_file(
    const std::filesystem::path& path);

nlohmann::ordered_json arsenal_to_json(const WeaponList& weapons);
// Writes the file through the safe save.
Status save_arsenal_file(const std::filesystem::path& path, const WeaponList& weapons);

}  // namespace zarn
