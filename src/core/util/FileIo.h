#pragma once
// Whole-file reading and the safe save every written file goes through: the complete
// content goes to a temporary file in the same folder, is flushed to disk and then
// renamed over the old file, so a failed write leaves the old file as it was.

#include "util/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zarn {

// No file of the program comes near this size; a larger one is refused unread, so
// that a wrong file cannot exhaust the memory.
inline constexpr std::uintmax_t MAX_READ_BYTES = std::uintmax_t{64} * 1024 * 1024;

// The message of a read or parse that ran out of memory.
inline constexpr const char* OUT_OF_MEMORY = "Not enough memory to read the file";

// Reads a regular file whole. Messages are the system's description with the path,
// e.g. "Permission denied: '/home/ann/x.json'"; a folder, device, pipe or socket and
// a file larger than MAX_READ_BYTES are refused without reading (a pipe would block).
// A path holding a NUL character is refused: the system would read the file named
// by the part before it.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Writes over a regular file only: a symbolic link is followed, and the file it
// points to is replaced, or created when the link dangles; the link itself stays.
// An existing folder, device, named pipe or socket (also behind a link) is refused
// with a message and left as it was. A path holding a NUL character is refused: the
// system would take the part before it and write another file. An existing file keeps its permissions;
// a new one gets the usual ones (0666 less the umask). The temporary file is a
// hidden ".zarn2nd-<random>.tmp" in the target's folder. Leftovers of saves that
// were killed are removed from that folder once they are two minutes old and no
// save holds them: every one of that form, and those of the form earlier versions
// used for the file being saved (".<name>.<8 letters or digits>.tmp"); only
// regular files of the user are removed, never a link or a folder.
Status safe_save(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zarn
