// The files the desktop program keeps for the user beyond the characters: the
// recent files list in the preferences, the recovery files of unsaved characters,
// and the folders of an installed run.

#include "TestSupport.h"

#include "startup/Folders.h"
#include "startup/Prefs.h"
#include "startup/RecentFiles.h"
#include "startup/RecoveryFiles.h"
#include "util/FileIo.h"
#include "util/JsonReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace zarn;
using namespace zarn::test;
using nlohmann::ordered_json;
using Paths = std::vector<std::string>;

namespace {

// Creates the parent folders first, so a test can write into a nested folder that does not exist
// yet. The stream replaces any existing file and writes the bytes in binary mode, unchanged.
void write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The id of a process that has ended (a child that was waited for).
std::int64_t ended_process_id()
{
    // In the child, fork returns 0. The child leaves at once through _exit, which skips the exit
    // handlers and buffer flushing it would otherwise share with the test process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Waiting reaps the child, so the returned id names a process that has fully ended rather than
    // one still waiting to be reaped.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

// From the array, the number 3, the empty string and null are dropped, and the second "/a.json" is
// dropped too, so the first occurrence keeps its place. A "recent" that is not an array, or no
// "recent" key at all, gives an empty list.
TEST(RecentFiles, ReadsTextEntriesOnceNewestFirstAtMostTen)
{
    ordered_json prefs = ordered_json::parse(R"({"recent": ["/a.json", 3, "", "/b.json", "/a.json", null]})");
    EXPECT_EQ(recent_files_in(prefs), (Paths{"/a.json", "/b.json"}));
    EXPECT_TRUE(recent_files_in(ordered_json::parse(R"({"recent": "/a.json"})")).empty());
    EXPECT_TRUE(recent_files_in(ordered_json::object()).empty());

    Paths list;
    // Each addition goes to the front. After twelve additions into a list capped at RECENT_LIMIT
    // (ten, as the test name says), the order is /c11 down to /c2, and the two oldest, /c0 and
    // /c1, have fallen off the end.
    for (int i = 0; i < 12; ++i)
        list = with_recent_file(list, "/c" + std::to_string(i) + ".json");
    ASSERT_EQ(list.size(), RECENT_LIMIT);
    EXPECT_EQ(list.front(), "/c11.json");
    EXPECT_EQ(list.back(), "/c2.json");
    // One already listed moves to the front instead of appearing twice.
    list = with_recent_file(list, "/c5.json");
    EXPECT_EQ(list.size(), RECENT_LIMIT);
    EXPECT_EQ(list.front(), "/c5.json");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/c5.json"), 1);
}

// Remembering and forgetting rewrite the prefs file but keep every other key in its order,
// including "future", which the program does not read. The new "recent" key is added at the end.
TEST(RecentFiles, KeepsEveryOtherPreferenceInItsPlace)
{
    TempDir dir;
    Folders f = Folders::development_run(dir.path());
    // The recent-file calls below find the prefs file through these shared folders, not through an
    // argument.
    set_folders(f);
    write(f.prefs_file,
        R"({"lang": "fra", "scheme": "Custom", "custom_colours": {"BG": "#000000"}, "future": [1]})");
    remember_recent_file("/x/Kara.json");
    remember_recent_file("/x/Zed.json");
    // Kara then Zed are remembered, and forgetting Kara leaves only Zed in the list read back
    // below.
    forget_recent_file("/x/Kara.json");
    // Reading into ordered_json keeps the keys in file order, which is what the key-order check
    // needs.
    const ordered_json prefs = load_prefs_from(f.prefs_file);
    Paths keys;
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (Paths{"lang", "scheme", "custom_colours", "future", "recent"}));
    EXPECT_EQ(prefs["custom_colours"]["BG"], "#000000");
    EXPECT_EQ(recent_files(), (Paths{"/x/Zed.json"}));
    // Points the shared folders at a path under the temporary folder that was never created, so
    // the shared state no longer names this test's prefs file.
    set_folders(Folders::development_run(dir.path() / "gone"));
}

TEST(RecoveryFiles, OffersOnlyFilesWhoseWriterHasEnded)
{
    TempDir dir;
    const ordered_json record = ordered_json::parse(R"({"name": "Kara", "body": "3"})");
    // A writer is identified by its id together with a start value. "reused" has this process's id
    // but a different start, so it counts as another process that has ended.
    ProcessIdentity ended{ended_process_id(), "1", ""};
    ProcessIdentity self = ProcessIdentity::of_this_process();
    ProcessIdentity reused{self.pid, self.started + "0", ""};  // this id, but another start
    // Six files cover the cases. Files 1 and 3 come from ended writers. File 2 comes from this
    // running process. File 4 holds a record that is text, and file 5 is not JSON. other.json is a
    // valid file whose name lacks the recovery pattern. Only files 1 and 3 are expected back.
    write(dir / "recovery-1-1.json", recovery_file_bytes(ended, "/x/Kara.json", 3, record));
    write(dir / "recovery-2-1.json", recovery_file_bytes(self, "", 0, record));
    write(dir / "recovery-3-1.json", recovery_file_bytes(reused, "", 9, record));
    write(dir / "recovery-4-1.json", "{\"pid\": 1, \"record\": \"text\"}");
    write(dir / "recovery-5-1.json", "not json");
    write(dir / "other.json", recovery_file_bytes(ended, "", 0, record));

    // The expected order of the results follows the file names: recovery-1 before recovery-3.
    const std::vector<RecoveryEntry> found = orphaned_recovery_files(dir.path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path.filename(), "recovery-1-1.json");
    EXPECT_EQ(found[0].file, "/x/Kara.json");
    EXPECT_EQ(found[0].page, 3);
    EXPECT_EQ(found[0].record, record);
    EXPECT_EQ(found[1].path.filename(), "recovery-3-1.json");
    EXPECT_EQ(found[1].page, 5);  // a page index out of range comes back as the last page
    // Sharing a process id is not enough: reused reports not running because its start value
    // differs.
    EXPECT_TRUE(self.running());
    EXPECT_FALSE(ended.running());
    EXPECT_FALSE(reused.running());
    // Nothing is removed by looking.
    EXPECT_TRUE(std::filesystem::exists(dir / "recovery-5-1.json"));
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(orphaned_recovery_files(dir / "missing").empty());
}

TEST(RecoveryFiles, WritesIntoAFolderItCreates)
{
    TempDir dir;
    // The folders a/b do not exist yet; the write below must create them.
    const auto path = recovery_file_path(dir / "a" / "b", 7);
    ASSERT_TRUE(write_recovery_file(path,
        recovery_file_bytes(
            ProcessIdentity::of_this_process(), "f", 1, ordered_json::parse(R"({"name": "Zoë"})")))
                    .ok());
    // Reading the file back checks that a non-ASCII name survives the write, and that the file
    // records this process's id.
    const auto back = read_json_file(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ((*back)["record"]["name"], "Zoë");
    EXPECT_EQ((*back)["pid"], ProcessIdentity::of_this_process().pid);
}

TEST(Folders, AnInstalledRunReadsItsShareFolderAndWritesInTheUsersPlaces)
{
    TempDir dir;
    const auto prefix = dir / "usr";
    // Builds an installed layout under the prefix: bin/ with an empty executable, next to the
    // share folder and its language_files.
    std::filesystem::create_directories(prefix / "bin");
    std::filesystem::create_directories(prefix / INSTALLED_SHARE_DIR / "language_files");
    write(prefix / "bin" / "zarn2nd", "");
    const UserPlaces places{dir / "home/.config", dir / "home/Documents", dir / "home/.local/share"};
    // Both flags hold for an installed run. Read-only program files come from the share folder,
    // and the user's files go under the config, documents and data places, each in a program-named
    // subfolder.
    const Folders f = Folders::installed_run(prefix / "bin", prefix / INSTALLED_SHARE_DIR, places);
    EXPECT_TRUE(f.installed);
    EXPECT_TRUE(f.packaged);
    EXPECT_EQ(f.bundle_dir, prefix / "share/zarn2nd");
    EXPECT_EQ(f.config_dir, dir / "home/.config/zarn2nd/language_files");
    EXPECT_EQ(f.prefs_file, dir / "home/.config/zarn2nd/zarn2nd_prefs.json");
    EXPECT_EQ(f.chars_dir, dir / "home/Documents/ZARN2nd/Characters");
    EXPECT_EQ(f.mecha_dir, dir / "home/Documents/ZARN2nd/Mecha");
    EXPECT_EQ(f.arsenal_dir, dir / "home/Documents/ZARN2nd/Arsenal");
    EXPECT_EQ(f.recovery_dir, dir / "home/.local/share/zarn2nd/recovery");

    // Chosen by the layout: bin/ beside share/zarn2nd/language_files.
    EXPECT_TRUE(Folders::for_executable(prefix / "bin" / "zarn2nd").installed);
    // A portable marker beside the executable turns off the installed layout but still marks the
    // run as packaged.
    write(prefix / "bin" / PORTABLE_MARKER, "");
    EXPECT_FALSE(Folders::for_executable(prefix / "bin" / "zarn2nd").installed);
    EXPECT_TRUE(Folders::for_executable(prefix / "bin" / "zarn2nd").packaged);
    // Portable and development runs keep their folders, the recovery folder beside them.
    EXPECT_EQ(Folders::packaged_run(dir.path()).recovery_dir, dir / "ZARN2nd Recovery");
    EXPECT_FALSE(Folders::development_run(dir.path()).installed);
}

TEST(Folders, TheUsersPlacesFollowTheXdgVariables)
{
    TempDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    // The variables are read at this call and removed right after, before the checks, so later
    // tests do not see them. Any values they had before the test are not restored.
    const UserPlaces places = UserPlaces::of_this_user();
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(places.config_home, dir / "cfg");
    EXPECT_EQ(places.data_home, dir / "data");
    // No variable is set for the documents place here, so only that it is non-empty is checked.
    EXPECT_FALSE(places.documents.empty());
}
