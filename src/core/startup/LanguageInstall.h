#pragma once
// The file work of the language installation, without windows: the label under which
// an offered rules file is listed, and installing a choice of offered files (copies
// into the configuration folder, the data folders, the seed arsenal, the default
// language in the preferences).
//
// Copies keep the source's modification time and are made writable for their owner,
// so that the user can edit an installed rules file. An installed rules file that
// differs from the one replacing it is first kept beside it as "<name>.toml.bak"
// (discovery takes "*.toml" only), so an edited file is never lost without a trace.
// The seed arsenal is copied only when the arsenal folder has no file of its name.

#include "util/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zarn {

inline constexpr const char* SEED_ARSENAL = "ZARN2nd_Native_Arsenal.json";
inline constexpr const char* RULES_BACKUP_SUFFIX = ".bak";

// The `label` of the file's `lang` table; else the code in capitals; when the file
// can't be read or parsed, its name without extension.
std::string offered_label(const std::filesystem::path& file);

// Copies `source` to `target` (replacing it) through a temporary file in the target's
// folder, with the source's modification time. Messages name the file and carry the
// system's reason.
Status copy_keeping_time(const std::filesystem::path& source, const std::filesystem::path& target);

// Installs the files in order, then creates CHARS_DIR, ARSENAL_DIR and MECHA_DIR, copies
// the bundle's seed arsenal when the arsenal folder lacks it, and stores
// `default_code` as the preferences' `lang` (a failed write of the preferences is
// silent, as every preferences write is). The first failure ends the call; files
// copied before it stay.
Status install_languages(const std::vector<std::filesystem::path>& files, const std::string& default_code);

}  // namespace zarn
