#pragma once
// Helpers shared by the core tests: fixture paths and scratch folders.

#include <filesystem>
#include <string>

namespace zarn::test {

// Path of a file below tests/fixtures.
std::filesystem::path fixture(const std::string& relative);

// Reads a whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// A fresh empty folder, removed again when the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace zarn::test
