#pragma once
// The folders every part of the program uses, fixed once when the process starts.
// A packaged run is an executable with the marker file "zarn2nd.portable" beside
// it (what `cmake --install` makes): its folder is both the executable folder and
// the bundle. An installed run is an executable in a system prefix's bin folder
// with the shipped files in <prefix>/share/zarn2nd (what the Debian package
// installs): it reads those and keeps the user's files in the user's places. Any
// other run is a development run from the source tree.

#include <filesystem>
#include <optional>
#include <string>

namespace zarn {

// Where the user's files of an installed run go (found through QStandardPaths).
struct UserPlaces {
    std::filesystem::path config_home;  // ~/.config
    std::filesystem::path documents;  // ~/Documents
    std::filesystem::path data_home;  // ~/.local/share
    static UserPlaces of_this_user();
};

struct Folders {
    std::filesystem::path exe_dir;
    std::filesystem::path bundle_dir;
    std::filesystem::path config_dir;
    std::filesystem::path chars_dir;
    std::filesystem::path arsenal_dir;
    std::filesystem::path mecha_dir;
    std::filesystem::path prefs_file;
    // Unsaved characters written while they are edited, for a start after a crash.
    std::filesystem::path recovery_dir;
    bool packaged = false;  // a packaged or an installed run (not the source tree)
    bool installed = false;

    static Folders packaged_run(const std::filesystem::path& exe_dir);
    static Folders development_run(const std::filesystem::path& program_dir);
    // bin_dir: the folder of the executable; share_dir: <prefix>/share/zarn2nd.
    static Folders installed_run(const std::filesystem::path& bin_dir, const std::filesystem::path& share_dir,
        const UserPlaces& places);
    // Chooses by the marker file beside the executable, then by the shipped files
    // in ../share/zarn2nd.
    static Folders for_executable(const std::filesystem::path& executable);
};

inline constexpr const char* PORTABLE_MARKER = "zarn2nd.portable";
// The shipped files of an installed run, relative to the prefix.
inline constexpr const char* INSTALLED_SHARE_DIR = "share/zarn2nd";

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
const std::filesystem::path& RECOVERY_DIR();

// The starting folder for a file dialog: the folder's path when it exists, else
// nothing (the dialog then opens where it would by itself).
std::optional<std::string> _default_dir(const std::filesystem::path& folder);

}  // namespace zarn
