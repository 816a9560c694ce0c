/*
 * Keeps one process-wide Folders value. It starts as a development run of the source tree, and
 * init_folders or set_folders later overwrite it. Every accessor returns a reference into that one
 * value, so references taken earlier see the new paths after an overwrite. for_executable picks
 * the layout. A marker file beside the executable means a packaged run, a bin folder with
 * share/zarn2nd/language_files beside it means an installed run, and anything else means a
 * development run. Packaged and development runs put the user folders under exe_dir; installed
 * runs spread them over the user's standard places.
 */
#include "startup/Folders.h"

#include "BuildPaths.h"

#include <QStandardPaths>

#include <system_error>

namespace zarn {

namespace fs = std::filesystem;

namespace {

// Everything except the config folder goes beside exe_dir: a packaged run in /opt/z gets
// /opt/z/ZARN2nd Characters and /opt/z/zarn2nd_prefs.json.
Folders with_user_folders(Folders f, const fs::path& config_dir)
{
    f.config_dir = config_dir;
    f.chars_dir = f.exe_dir / "ZARN2nd Characters";
    f.arsenal_dir = f.exe_dir / "ZARN2nd Arsenal";
    f.mecha_dir = f.exe_dir / "ZARN2nd Mecha";
    f.prefs_file = f.exe_dir / "zarn2nd_prefs.json";
    f.recovery_dir = f.exe_dir / "ZARN2nd Recovery";
    return f;
}

// Qt reports an empty string when it knows no writable place, and the fallback is then used;
// otherwise the path is built from the UTF-16 text.
fs::path standard_place(QStandardPaths::StandardLocation where, const fs::path& otherwise)
{
    const QString place = QStandardPaths::writableLocation(where);
    if (place.isEmpty())
        return otherwise;
    return fs::path(place.toStdU16String());
}

Folders& current()
{
    // A function-local static, built on first use; this is why folders() gives development-run
    // paths before init_folders.
    static Folders folders = Folders::development_run(ZARN_SOURCE_DIR);
    return folders;
}

}  // namespace

Folders Folders::packaged_run(const fs::path& exe_dir)
{
    Folders f;
    f.exe_dir = exe_dir;
    f.bundle_dir = exe_dir;
    f.packaged = true;
    return with_user_folders(std::move(f), exe_dir / "ZARN2nd Config");
}

Folders Folders::development_run(const fs::path& program_dir)
{
    Folders f;
    f.exe_dir = program_dir;
    f.bundle_dir = program_dir;
    f.packaged = false;
    return with_user_folders(std::move(f), program_dir / "zarn2nd_language_files");
}

UserPlaces UserPlaces::of_this_user()
{
    // Without a known home, the temp directory stands in for it, and each fallback below hangs off
    // that home, e.g. <home>/.config.
    const fs::path home = standard_place(QStandardPaths::HomeLocation, fs::temp_directory_path());
    return {standard_place(QStandardPaths::GenericConfigLocation, home / ".config"),
        standard_place(QStandardPaths::DocumentsLocation, home / "Documents"),
        standard_place(QStandardPaths::GenericDataLocation, home / ".local" / "share")};
}

Folders Folders::installed_run(const fs::path& bin_dir, const fs::path& share_dir, const UserPlaces& places)
{
    Folders f;
    f.exe_dir = bin_dir;
    f.bundle_dir = share_dir;
    f.packaged = true;
    f.installed = true;
    // With config_home ~/.config, the prefs file is ~/.config/zarn2nd/zarn2nd_prefs.json and the
    // rules files live in ~/.config/zarn2nd/language_files.
    const fs::path config = places.config_home / "zarn2nd";
    const fs::path documents = places.documents / "ZARN2nd";
    f.config_dir = config / "language_files";
    f.prefs_file = config / "zarn2nd_prefs.json";
    f.chars_dir = documents / "Characters";
    f.mecha_dir = documents / "Mecha";
    f.arsenal_dir = documents / "Arsenal";
    f.recovery_dir = places.data_home / "zarn2nd" / "recovery";
    return f;
}

Folders Folders::for_executable(const fs::path& executable)
{
    std::error_code ec;
    const fs::path dir = fs::absolute(executable, ec).parent_path();
    // Errors go into ec and make exists return false, so a marker that cannot be checked counts as
    // absent.
    if (fs::exists(dir / PORTABLE_MARKER, ec))
        return packaged_run(dir);
    // For /usr/bin/zarn2nd, dir is /usr/bin and share is /usr/share/zarn2nd, which must hold a
    // language_files folder.
    const fs::path share = dir.parent_path() / INSTALLED_SHARE_DIR;
    if (dir.filename() == "bin" && fs::is_directory(share / "language_files", ec))
        return installed_run(dir, share, UserPlaces::of_this_user());
    return development_run(ZARN_SOURCE_DIR);
}

fs::path running_executable(const char* argv0)
{
    std::error_code ec;
    // This works only where /proc is mounted; otherwise argv[0] is resolved against the current
    // directory, and a null argv0 is treated as an empty path.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self;
    return fs::absolute(argv0 ? argv0 : "", ec);
}

void init_folders(const fs::path& executable)
{
    current() = Folders::for_executable(executable);
}

void set_folders(Folders folders)
{
    current() = std::move(folders);
}

const Folders& folders()
{
    return current();
}

const fs::path& _exe_dir()
{
    return current().exe_dir;
}
const fs::path& _bundle_dir()
{
    return current().bundle_dir;
}
const fs::path& CONFIG_DIR()
{
    return current().config_dir;
}
const fs::path& CHARS_DIR()
{
    return current().chars_dir;
}
const fs::path& ARSENAL_DIR()
{
    return current().arsenal_dir;
}
const fs::path& MECHA_DIR()
{
    return current().mecha_dir;
}
const fs::path& PREFS_FILE()
{
    return current().prefs_file;
}

const fs::path& RECOVERY_DIR()
{
    return current().recovery_dir;
}

std::optional<std::string> _default_dir(const fs::path& folder)
{
    std::error_code ec;
    // An error while checking counts as not a directory.
    if (fs::is_directory(folder, ec))
        return folder.string();
    return std::nullopt;
}

}  // namespace zarn
