#pragma once
// Recovery files: a character with unsaved changes, written while it is edited into
// the recovery folder, so that a start after a crash can bring it back. One file per
// open character, named after the process and the tab:
//   {"pid": 1234, "started": "8812345", "file": "/home/ann/Kara.json", "page": 2,
//    "record": {...the character record...}}
// "started" is the process's start time as the system gives it, so a process id that
// the system has given to another program since does not count as the writer.
// Files whose writer still runs belong to that program and are left alone.

#include "util/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zarn {

struct ProcessIdentity {
    std::int64_t pid = 0;
    std::string started;  // empty where the system gives no start time
    static ProcessIdentity of_this_process();
    // Whether a process of that id and start time is running now.
    bool running() const;
};

struct RecoveryEntry {
    std::filesystem::path path;  // the recovery file itself
    ProcessIdentity writer;
    std::string file;  // the character file it was loaded from or saved to; may be empty
    int page = 0;
    nlohmann::ordered_json record;
};

// The recovery file's name for one tab of this process.
std::filesystem::path recovery_file_path(const std::filesystem::path& folder, std::int64_t tab_number);

// The whole content of a recovery file, in the program's JSON file form.
std::string recovery_file_bytes(
    const ProcessIdentity& writer, const std::string& file, int page, const nlohmann::ordered_json& record);

// Writes it through the safe save, creating the folder first.
Status write_recovery_file(const std::filesystem::path& path, const std::string& bytes);

// The recovery files in the folder whose writer no longer runs, oldest first. Files
// that are no recovery file (unreadable, no record) are passed over and left.
std::vector<RecoveryEntry> orphaned_recovery_files(const std::filesystem::path& folder);

}  // namespace zarn
