#pragma once
// Whole-file reading and the safe save every written file goes through: the complete
// content goes to a temporary file in the same folder, is flushed to disk and then
// renamed over the old file, so a failed write leaves the old file as it was.

#include "util/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zarn {

// Messages are the system's description with the path, e.g.
// "Permission denied: '/home/ann/x.json'".
Result<std::string> read_whole_file(const std::filesystem::path& path);

// A symbolic link is followed: the file it points to is replaced. An existing
// file keeps its permissions; a new one gets the usual ones (0666 less the umask).
Status safe_save(const std::filesystem::path& path, std::string_view bytes);

} // namespace zarn
