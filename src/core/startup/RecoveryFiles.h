#pragma once
// Recovery files: a character with unsaved changes, written while it is edited into
// the recovery folder, so that a start after a crash can bring it back. One file per
// open character, named after the program run that wrote it and the tab:
//   {"pid": 1234, "started": "8812345", "instance": "9f0c...", "file": "/home/ann/Kara.json",
//    "page": 2, "record": {...the character record...}}
//
// Who wrote a file. Every run of the program draws a random instance id and, before
// its first recovery write into a folder, takes an exclusive lock on
// "instance-<id>.lock" there, which it holds until it ends; the system releases it
// when the process dies (a killed process that is still a zombie holds nothing). A
// file whose instance lock is not held belongs to a program that ended. This holds
// whatever the process ids say: a new program given the crashed one's id (after a
// reboot, in a container) and programs in different pid namespaces sharing one home
// never take each other's files for their own. Files of earlier versions carry no
// instance: their writer runs while a process of that id and start time runs and is
// no zombie.
//
// A second program started while a first one runs leaves the first one's files
// alone: they are not offered and not removed, and the two never write the same name.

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
    std::string instance;  // empty in files of earlier versions
    // This process, with the instance id drawn once per process.
    static ProcessIdentity of_this_process();
    // Whether a process of that id and start time runs now (a zombie has ended).
    bool running() const;
};

// Whether the program that wrote a recovery file into that folder still runs: its
// instance lock there is held (files without an instance: ProcessIdentity::running).
bool writer_running(const std::filesystem::path& folder, const ProcessIdentity& writer);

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

// Creates the folder, takes this process's instance lock in it (once), and writes the
// file whole to a temporary file beside it, renamed over the name. A symbolic link or
// anything but a regular file at the name is refused and left as it is: the write
// never reaches a file elsewhere (a link made meanwhile is replaced, not followed).
// On failure the file keeps its previous content.
Status write_recovery_file(const std::filesystem::path& path, const std::string& bytes);

// The recovery files in the folder whose writer no longer runs, oldest first. Files
// that are no recovery file (unreadable, no record, no regular file) are passed over
// and left. Lock files of ended programs that no recovery file names any more go.
std::vector<RecoveryEntry> orphaned_recovery_files(const std::filesystem::path& folder);

}  // namespace zarn
