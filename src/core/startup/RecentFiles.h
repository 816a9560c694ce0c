#pragma once
// The character files last loaded or saved, newest first, kept in the preferences
// under "recent" (a list of paths). Every other key of the preferences is kept as
// it is; a program that does not know the key carries it along.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace zarn {

inline constexpr std::size_t RECENT_LIMIT = 10;
// The longest path the system takes (PATH_MAX); a longer entry is no file name.
inline constexpr std::size_t RECENT_PATH_LIMIT = 4096;
inline constexpr const char* RECENT_KEY = "recent";

// The list in a preferences map: its text members, newest first, without repeats, at
// most RECENT_LIMIT; anything else there (no text, empty, longer than
// RECENT_PATH_LIMIT bytes, holding a NUL) is passed over, and so never written back.
std::vector<std::string> recent_files_in(const nlohmann::ordered_json& prefs);
// The list with `path` put first (moved there when it was on it already); a path the
// list would refuse is not added.
std::vector<std::string> with_recent_file(std::vector<std::string> list, const std::string& path);

// The same on the preferences file (read anew, written back whole).
std::vector<std::string> recent_files();
void remember_recent_file(const std::string& path);
void forget_recent_file(const std::string& path);

}  // namespace zarn
