#pragma once
// Finding rules files: the languages installed in the configuration folder, and the
// files the bundle offers for installation.

#include "startup/Language.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zarn {

// "zarn2nd_config_<anything>.toml"
bool is_rules_file_name(const std::string& file_name);
// The part of the name without extension after the last underscore: "eng", "fra".
std::string language_code(const std::filesystem::path& file);

// Scans the folders in turn, files sorted by name. A code counts as taken by the
// first file that carries it, even when that file then turns out unreadable or has
// a `lang` entry that is no table (the language is then left out silently).
std::vector<Language> discover_langs(const std::vector<std::filesystem::path>& folders);

// CONFIG_DIR, and in a development run CONFIG_DIR/machine_translated after it.
std::vector<Language> _available_langs();

// The bundle's language_files/, then language_files/machine_translated/, each sorted
// by name; of two files with the same name the one in language_files/ stays.
std::vector<std::filesystem::path> bundled_tomls_in(const std::filesystem::path& bundle_dir);
std::vector<std::filesystem::path> _bundled_tomls();

}  // namespace zarn
