#pragma once
// The folders every part of the program uses, fixed once when the process starts.
// A packaged run is an executable with the marker file "zarn2nd.portable" beside
// it (what `cmake --install` makes): its folder is both the executable folder and
// the bundle. Any other run is a development run from the source tree.

#include <filesystem>
#include <optional>
#include <string>

namespace zarn {

struct Folders {
    std::filesystem::path exe_dir;
    std::filesystem::path bundle_dir;
    std::filesystem::path config_dir;
    std::filesystem::path chars_dir;
    std::filesystem::path arsenal_dir;
    std::filesystem::path mecha_dir;
    std::filesystem::path prefs_file;
    bool packaged = false;

    static Folders packaged_run(const std::filesystem::path& exe_dir);
    static Folders development_run(const std::filesystem::path& program_dir);
    // Chooses by the marker file beside the executable.
    static Folders for_executable(const std::filesystem::path& executable);
};

inline constexpr const char* PORTABLE_MARKER = "zarn2nd.portable";

// The running executable's path: /proc/self/exe, else argv[0] made absolute.
std::filesystem::path running_executable(const char* argv0);

// Fixes the folders for this process (main and the CLI call it first thing).
void init_folders(const std::filesystem::path& executable);
// Puts a given set in force (tests point the folders at a scratch folder).
void set_folders(Folders folders);
// Until init, the folders of a development run.
const Folders& folders();

const std::filesystem::path& _exe_dir();
const std::filesystem::path& _bundle_dir();
const std::filesystem::path& CONFIG_DIR();
const std::filesystem::path& CHARS_DIR();
const std::filesystem::path& ARSENAL_DIR();
const std::filesystem::path& MECHA_DIR();
const std::filesystem::path& PREFS_FILE();

// The starting folder for a file dialog: the folder's path when it exists, else
// nothing (the dialog then opens where it would by itself).
std::optional<std::string> _default_dir(const std::filesystem::path& folder);

}  // namespace zarn
