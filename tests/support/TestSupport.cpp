/*
 * Builds fixture paths from the build-configured ZARN_FIXTURES_DIR, reads whole files as bytes,
 * and makes scratch folders that TempDir's destructor removes with all their contents.
 */
#include "BuildPaths.h"
#include "TestSupport.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

namespace zarn::test {

std::filesystem::path fixture(const std::string& relative)
{
    // std::filesystem's operator/ is used, so an absolute relative replaces the fixtures folder.
    return std::filesystem::path(ZARN_FIXTURES_DIR) / relative;
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TempDir::TempDir()
{
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    // create_directory returns false when the name is already taken, so the loop retries with a
    // new random number and counter value.
    for (;;) {
        auto candidate = std::filesystem::temp_directory_path()
            / ("zarn-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(candidate)) {
            _path = candidate;
            return;
        }
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(_path, ec);
}

}  // namespace zarn::test
