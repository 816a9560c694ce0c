#pragma once
// One installed language: its code (the part of "zarn2nd_config_<code>.toml" after
// the last underscore), the label shown in lists, and the rules file it was found in.

#include <filesystem>
#include <string>

namespace zarn {

struct Language {
    std::string code;
    std::string label;
    std::filesystem::path file;

    friend bool operator==(const Language&, const Language&) = default;
};

}  // namespace zarn
