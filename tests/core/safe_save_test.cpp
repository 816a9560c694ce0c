/*
 * Exercises zarn::safe_save, read_whole_file and read_json_file on real files inside a TempDir:
 * replacing files without leftovers, following links, naming and clearing temporary files, keeping
 * the old file when a write fails, refusing non-regular targets and NUL-holding paths, and
 * bounding reads by type, size and memory. Test setup writes through write_plain rather than the
 * code under test, and entries_in counts what a save left behind. Tests that change process-wide
 * limits or signal handling restore them right after the call under test and before any assertion,
 * so a failing check cannot leave the limit set for later tests.
 */
#include "util/FileIo.h"
#include "util/JsonReader.h"

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;
using zarn::test::read_file;
using zarn::test::TempDir;

namespace {

// Counts every entry, dot-files included, since directory_iterator skips only "." and ".."; the
// tests use it to show no temporary file remains.
std::size_t entries_in(const fs::path& dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++n;
    return n;
}

// Binary mode keeps NULs and other bytes exactly as given, so setup never depends on safe_save.
void write_plain(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SafeSave, WritesNewFilesAndReplacesOldOnesWithoutLeftovers)
{
    TempDir dir;
    const auto path = dir / "char.json";
    ASSERT_TRUE(zarn::safe_save(path, "first"));
    EXPECT_EQ(read_file(path), "first");

    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(zarn::safe_save(path, std::string(200000, 'x')));
    EXPECT_EQ(read_file(path), std::string(200000, 'x'));
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Empty content still replaces the file; after three saves the folder holds only char.json.
    ASSERT_TRUE(zarn::safe_save(path, ""));
    EXPECT_EQ(read_file(path), "");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(SafeSave, FollowsASymbolicLink)
{
    TempDir dir;
    write_plain(dir / "real.json", "old");
    fs::create_symlink(dir / "real.json", dir / "link.json");
    // The link stays a link and only the file it names changes.
    ASSERT_TRUE(zarn::safe_save(dir / "link.json", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(read_file(dir / "real.json"), "new");

    // A dangling link, relative and through a second link: the file it names is
    // created and the links stay.
    fs::create_directory(dir / "sub");
    // The relative target is taken against the link's folder, not the working directory.
    fs::create_symlink("sub/gone.json", dir / "dangling.json");
    fs::create_symlink("dangling.json", dir / "chain.json");
    ASSERT_TRUE(zarn::safe_save(dir / "chain.json", "made"));
    EXPECT_TRUE(fs::is_symlink(dir / "chain.json"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.json"));
    EXPECT_EQ(read_file(dir / "sub" / "gone.json"), "made");

    // A loop of links is refused and leaves nothing behind.
    fs::create_symlink("loop_b", dir / "loop_a");
    fs::create_symlink("loop_a", dir / "loop_b");
    const auto loop = zarn::safe_save(dir / "loop_a", "x");
    ASSERT_FALSE(loop);
    // The message carries the system's text for ELOOP.
    EXPECT_NE(loop.error().find("Too many levels of symbolic links"), std::string::npos) << loop.error();
    EXPECT_TRUE(fs::is_symlink(dir / "loop_a"));
    // "sub" still holds only gone.json, so the refused save created nothing there.
    EXPECT_EQ(entries_in(dir / "sub"), 1u);
}

TEST(SafeSave, NamesOfEveryLegalLengthCanBeSaved)
{
    // The temporary file's name must not grow with the target's.
    TempDir dir;
    // An earlier naming of ".<name>.<8 chars>.tmp" adds 14 bytes: 241 + 14 = 255 still fits the
    // usual 255-byte limit, while 242 gives 256 and would fail, hence the values around that edge.
    for (std::size_t length : {1u, 200u, 241u, 242u, 250u, 255u}) {
        const auto path = dir / std::string(length, 'n');
        const auto status = zarn::safe_save(path, "data");
        ASSERT_TRUE(status) << length << ": " << status.error();
        EXPECT_EQ(read_file(path), "data") << length;
    }
    // Six names, six files: nothing temporary left after any save.
    EXPECT_EQ(entries_in(dir.path()), 6u);
}

TEST(SafeSave, RemovesItsOwnStaleTemporaryFilesOnly)
{
    TempDir dir;
    // One hour back counts as stale; files left at the current time count as possibly in use.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto make = [&](const std::string& name, bool stale) {
        write_plain(dir / name, "leftover");
        if (stale)
            fs::last_write_time(dir / name, old);
    };
    make(".zarn2nd-abcdefgh0123.tmp", true);  // a killed save: removed
    make(".zarn2nd-zz99zz99zz99.tmp", true);  // the same
    make(".zarn2nd-abcdefgh0124.tmp", false);  // a save that may be in progress
    make(".zarn2nd-abcdefgh0125.tmp", true);  // locked: another instance is saving
    make(".other.json.abcdefgh.tmp", true);  // an earlier version's, of another file
    // These three do not match the pattern of a dot, "zarn2nd-", twelve lowercase letters or
    // digits and ".tmp": upper case, eleven characters, and no leading dot.
    make(".zarn2nd-ABCDEFGH0123.tmp", true);
    make(".zarn2nd-abcdefgh012.tmp", true);
    make("zarn2nd-abcdefgh0123.tmp", true);
    fs::create_directory(dir / "other");
    make("other/.zarn2nd-abcdefgh0123.tmp", true);  // another folder
    // A link whose name matches is kept, and so is the file it leads to in "other".
    fs::create_symlink(dir / "other/.zarn2nd-abcdefgh0123.tmp", dir / ".zarn2nd-link00000000.tmp");

    // An exclusive flock held on this descriptor stands for another instance mid-save; the save
    // must leave this file in place.
    const int locked = ::open((dir / ".zarn2nd-abcdefgh0125.tmp").c_str(), O_RDONLY);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    ASSERT_TRUE(zarn::safe_save(dir / "char.json", "saved"));
    ::close(locked);

    // A set compares the names regardless of the order the directory lists them in.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left,
        (std::set<std::string>{".zarn2nd-abcdefgh0124.tmp", ".zarn2nd-abcdefgh0125.tmp",
            ".other.json.abcdefgh.tmp", ".zarn2nd-ABCDEFGH0123.tmp", ".zarn2nd-abcdefgh012.tmp",
            "zarn2nd-abcdefgh0123.tmp", ".zarn2nd-link00000000.tmp", "other", "char.json"}));
    EXPECT_TRUE(fs::exists(dir / "other/.zarn2nd-abcdefgh0123.tmp"));
}

TEST(SafeSave, RemovesStaleTemporaryFilesOfEarlierVersionsForTheSavedFileOnly)
{
    // Earlier versions named the temporary ".<name>.<8 letters or digits>.tmp".
    enum Kind { File, Folder, Link };
    // Each case says what to create, whether to age it, and whether the save for notes.txt should
    // remove it.
    const struct {
        const char* name;
        Kind kind;
        bool stale;
        bool removed;
    } cases[] = {
        {".notes.txt.abcd1234.tmp", File, true, true},
        {".notes.txt.zz99zz99.tmp", File, true, true},
        {".notes.txt.abcd1235.tmp", File, false, false},  // may be a save in progress
        {".notes.txt.tmp", File, true, false},
        {".other.txt.abcd1234.tmp", File, true, false},  // another file's
        {".notes.tx.abcd1234.tmp", File, true, false},
        {".notes.txt.abcd123.tmp", File, true, false},
        {".notes.txt.abcd12345.tmp", File, true, false},
        {".notes.txt.ABCD1234.tmp", File, true, false},
        {".notes.txt.abcd-234.tmp", File, true, false},
        {".notes.txt.abcd1234.bak", File, true, false},
        {"notes.txt.abcd1234.tmp", File, true, false},
        {".notes.txt.abcd1236.tmp", Folder, true, false},
        {".notes.txt.abcd1237.tmp", Link, true, false},
    };
    TempDir dir;
    fs::create_directory(dir / "elsewhere");
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    write_plain(dir / "elsewhere" / "linked", "leftover");
    // The link's target is aged here instead, since it alone is what a link's time would reflect.
    fs::last_write_time(dir / "elsewhere" / "linked", old);
    for (const auto& c : cases) {
        const auto path = dir / c.name;
        if (c.kind == File)
            write_plain(path, "leftover");
        else if (c.kind == Folder)
            fs::create_directory(path);
        else
            fs::create_symlink(dir / "elsewhere" / "linked", path);
        // fs::last_write_time follows links, so aging a Link would touch the target in "elsewhere"
        // rather than the link.
        if (c.stale && c.kind != Link)
            fs::last_write_time(path, old);
    }

    ASSERT_TRUE(zarn::safe_save(dir / "notes.txt", "saved"));
    EXPECT_EQ(read_file(dir / "notes.txt"), "saved");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / c.name)), !c.removed) << c.name;
    // Any cleanup left the file behind the link untouched.
    EXPECT_EQ(read_file(dir / "elsewhere" / "linked"), "leftover");
}

TEST(SafeSave, AFailureLeavesTheOldFileIntact)
{
    // A file-size limit makes the write itself fail part-way, also for root.
    TempDir dir;
    const auto path = dir / "prefs.json";
    write_plain(path, "{\"lang\": \"eng\"}");
    struct rlimit old_limit { };
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Ignoring SIGXFSZ makes the over-limit write fail with EFBIG instead of ending the process.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // 4096 bytes is far below the 100000 written, so the write fails part-way.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto status = zarn::safe_save(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("File too large"), std::string::npos) << status.error();
    EXPECT_EQ(read_file(path), "{\"lang\": \"eng\"}");
    // Only prefs.json remains: the partial temporary file was removed.
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(SafeSave, RefusesMissingFoldersAndDirectories)
{
    TempDir dir;
    const struct {
        fs::path path;
        const char* fragment;
    } cases[] = {
        {dir / "no-such-folder" / "x.json", "No such file or directory"},
        {dir.path(), "Is a directory"},
    };
    for (const auto& c : cases) {
        const auto status = zarn::safe_save(c.path, "data");
        ASSERT_FALSE(status) << c.path;
        EXPECT_NE(status.error().find(c.fragment), std::string::npos) << status.error();
    }
    // Neither refusal created anything in the folder.
    EXPECT_EQ(entries_in(dir.path()), 0u);
}

// Saving over something that is no regular file would replace it with one: a device
// node (as root "/dev/null" itself), a named pipe another program reads, a socket.
// Each is refused and stays what it was, also when a link leads to it.
TEST(SafeSave, RefusesToReplaceDevicesPipesAndSockets)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir / "link-to-fifo");
    struct Target {
        fs::path path;
        fs::path node;  // what the link leads to, or the path itself
        const char* kind;
        mode_t type;
    };
    std::vector<Target> targets{
        {dir / "fifo", dir / "fifo", "a named pipe", S_IFIFO},
        {dir / "link-to-fifo", dir / "fifo", "a named pipe", S_IFIFO},
    };
    // A character device like /dev/null; only root may make one.
    const bool made_device = ::mknod((dir / "nulldev").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    if (made_device)
        targets.push_back({dir / "nulldev", dir / "nulldev", "a character device", S_IFCHR});

    for (const auto& t : targets) {
        const auto status = zarn::safe_save(t.path, "%PDF-1.4 sheet");
        ASSERT_FALSE(status) << t.path;
        // The message names the final node, so for link-to-fifo it shows the fifo's path, not the
        // link's.
        EXPECT_EQ(status.error(),
            "Not a regular file (" + std::string(t.kind) + "), so nothing was written: '" + t.node.string()
                + "'");
        struct stat st { };
        // lstat checks the node itself is still a pipe or device, not a regular file put in its
        // place.
        ASSERT_EQ(::lstat(t.node.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, t.type) << t.node;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link-to-fifo"));
    // Two entries are the fifo and the link, plus the device node when root made one.
    EXPECT_EQ(entries_in(dir.path()), made_device ? 3u : 2u);
    // The skip comes last so the pipe cases have already been checked.
    if (!made_device)
        GTEST_SKIP() << "the device node case needs root (mknod failed: " << std::strerror(errno) << ")";
}

// "Kara\0 Strike.json": the system would take the name up to the NUL and replace a
// file "Kara" that has nothing to do with the save.
TEST(SafeSave, RefusesAPathHoldingANulCharacter)
{
    TempDir dir;
    write_plain(dir / "Kara", "an unrelated file");
    // The explicit length of 17 keeps the NUL and everything after it; a plain C string would end
    // at "Kara".
    const fs::path with_nul = dir / std::string("Kara\0 Strike.json", 17);
    const auto status = zarn::safe_save(with_nul, "{}");
    ASSERT_FALSE(status);
    // The NUL shows as the two characters "\0" in the message.
    EXPECT_EQ(status.error(),
        "The file name holds a NUL character, which no file name may hold: '" + (dir / "Kara").string()
            + "\\0 Strike.json'");
    EXPECT_EQ(read_file(dir / "Kara"), "an unrelated file");
    EXPECT_EQ(entries_in(dir.path()), 1u);

    // Reading such a path would read "Kara".
    const auto read = zarn::read_whole_file(with_nul);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), status.error());
}

TEST(ReadWholeFile, ReadsBytesOrReportsTheSystemReason)
{
    TempDir dir;
    // Four bytes including a NUL and 0xff check the read is byte-exact.
    write_plain(dir / "bin", std::string("a\0b\xff", 4));
    const auto bytes = zarn::read_whole_file(dir / "bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::string("a\0b\xff", 4));

    const auto missing = zarn::read_whole_file(dir / "missing.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory: '" + (dir / "missing.json").string() + "'");
    EXPECT_FALSE(zarn::read_whole_file(dir.path()));
    // Those bytes are no valid JSON, so parsing reports failure.
    EXPECT_FALSE(zarn::read_json_file(dir / "bin"));
}

TEST(ReadWholeFile, ReadsOnlyRegularFilesOfABoundedSize)
{
    TempDir dir;
    // A pipe with no writer would block the reader for ever.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // Sparse: no disk space is used.
    {
        // The scope closes the empty file before it is resized.
        std::ofstream(dir / "huge", std::ios::binary);
    }
    // One byte over MAX_READ_BYTES; the message gives that limit as 64 MiB.
    fs::resize_file(dir / "huge", zarn::MAX_READ_BYTES + 1);
    const struct {
        fs::path path;
        std::string message;
    } cases[] = {
        {dir / "fifo", "Not a regular file: '" + (dir / "fifo").string() + "'"},
        {"/dev/zero", "Not a regular file: '/dev/zero'"},
        {dir / "huge", "File too large (more than 64 MiB): '" + (dir / "huge").string() + "'"},
    };
    for (const auto& c : cases) {
        const auto bytes = zarn::read_whole_file(c.path);
        ASSERT_FALSE(bytes) << c.path;
        EXPECT_EQ(bytes.error(), c.message);
        EXPECT_FALSE(zarn::read_json_file(c.path)) << c.path;
    }
    // Exactly MAX_READ_BYTES is accepted, so the bound is inclusive.
    fs::resize_file(dir / "huge", zarn::MAX_READ_BYTES);
    const auto largest = zarn::read_whole_file(dir / "huge");
    ASSERT_TRUE(largest) << largest.error();
    EXPECT_EQ(largest->size(), zarn::MAX_READ_BYTES);
}

TEST(ReadWholeFile, RunningOutOfMemoryIsAMessage)
{
    // With the address space capped just above what the process uses, reading or
    // parsing a file of some ten megabytes cannot get its memory.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator does not throw when memory runs out";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator does not throw when memory runs out";
#endif
#endif
    TempDir dir;
    // Over 16 MiB of text, more than the 8 MiB of headroom allowed below.
    write_plain(dir / "big.json", "[" + std::string(16 * 1024 * 1024, ' ') + "[]]");
    std::string array = "[0";
    // Only about 4 MB of text, but parsing it builds two million and one values, which needs far
    // more memory than the headroom.
    for (int i = 0; i < 2000000; ++i)
        array += ",0";
    array += "]";
    write_plain(dir / "numbers.json", array);

    struct rlimit old_limit { };
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &old_limit), 0);
    long pages = 0;
    // The first field of /proc/self/statm is the process's total size in pages.
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    struct rlimit small = old_limit;
    // With, say, 10000 pages of 4096 bytes, the cap is about 41 MB plus 8 MiB.
    small.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (8u << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &small), 0);
    const auto whole = zarn::read_whole_file(dir / "big.json");
    const auto parsed = zarn::read_json_file(dir / "numbers.json");
    ::setrlimit(RLIMIT_AS, &old_limit);

    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error(), "Not enough memory to read the file: '" + (dir / "big.json").string() + "'");
    ASSERT_FALSE(parsed);
    // The parse error carries no path, unlike read_whole_file's.
    EXPECT_EQ(parsed.error(), "Not enough memory to read the file.");
}

}  // namespace
