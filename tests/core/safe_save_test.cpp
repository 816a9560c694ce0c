#include "util/FileIo.h"
#include "util/JsonReader.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using zarn::test::read_file;
using zarn::test::TempDir;

namespace {

std::size_t entries_in(const fs::path& dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++n;
    return n;
}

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
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_TRUE(zarn::safe_save(path, ""));
    EXPECT_EQ(read_file(path), "");
    EXPECT_EQ(entries_in(dir.path()), 1u);
}

TEST(SafeSave, FollowsASymbolicLink)
{
    TempDir dir;
    write_plain(dir / "real.json", "old");
    fs::create_symlink(dir / "real.json", dir / "link.json");
    ASSERT_TRUE(zarn::safe_save(dir / "link.json", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(read_file(dir / "real.json"), "new");
}

TEST(SafeSave, AFailureLeavesTheOldFileIntact)
{
    // A file-size limit makes the write itself fail part-way, also for root.
    TempDir dir;
    const auto path = dir / "prefs.json";
    write_plain(path, "{\"lang\": \"eng\"}");
    struct rlimit old_limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto status = zarn::safe_save(path, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    ASSERT_FALSE(status);
    EXPECT_NE(status.error().find("File too large"), std::string::npos) << status.error();
    EXPECT_EQ(read_file(path), "{\"lang\": \"eng\"}");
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
    EXPECT_EQ(entries_in(dir.path()), 0u);
}

TEST(ReadWholeFile, ReadsBytesOrReportsTheSystemReason)
{
    TempDir dir;
    write_plain(dir / "bin", std::string("a\0b\xff", 4));
    const auto bytes = zarn::read_whole_file(dir / "bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::string("a\0b\xff", 4));

    const auto missing = zarn::read_whole_file(dir / "missing.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory: '" + (dir / "missing.json").string() + "'");
    EXPECT_FALSE(zarn::read_whole_file(dir.path()));
    EXPECT_FALSE(zarn::read_json_file(dir / "bin"));
}

} // namespace
