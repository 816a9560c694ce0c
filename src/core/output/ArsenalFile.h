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
#include <vector>

namespace zarn {

inline constexpr const char* STARTER_ARSENAL_FILE = "ZARN2nd_Native_Arsenal.json";

// New weapon entries (new cells) from a parsed file; a file of the wrong structure
// fails with kind Schema ("Invalid arsenal file.").
Result<std::vector<WeaponEntryPtr>> arsenal_from_json(const nlohmann::ordered_json& document);

// Reads and parses the file. A file of the wrong structure fails with kind Schema;
// an unreadable file or malformed JSON with the reading or parsing failure.
Result<std::vector<WeaponEntryPtr>> load_arsenal_file(const std::filesystem::path& path);

nlohmann::ordered_json arsenal_to_json(const WeaponEntries& weapons);
// Writes the file through the safe save.
Status save_arsenal_file(const std::filesystem::path& path, const WeaponEntries& weapons);

// Whether the file begins as an arsenal file does: "{", then "arsenal" as the first
// key (blanks and line breaks allowed around the "{"). Reads only the first bytes.
// The desktop tells arsenal files apart the same way (packaging/zarn2nd-mime.xml).
bool begins_as_arsenal_file(const std::filesystem::path& path);

}  // namespace zarn
