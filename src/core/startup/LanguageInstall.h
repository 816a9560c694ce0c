#pragma once
// The file work of the language installation, without windows: the label under which
// an offered rules file is listed, and installing a choice of offered files (copies
// into the configuration folder, the data folders, the seed arsenal, the default
// language in the preferences).
//
// Copies keep the source's modification time and are made writable for their owner,
// so that the user can edit an installed rules file. An installed rules file that
// differs from the one replacing it is first kept beside it as "<name>.toml.bak", or
// when that name is taken as "<name>.toml.bak.1", ".bak.2", ... (the first free
// number; discovery takes "*.toml" only), so no edit is lost however often the
// files are installed again. The seed arsenal is copied only when the arsenal folder
// has no file of its name.
//
// Copies are made as "<target>.part" beside the target and renamed over it, a staged
// rules file as "<target>.new"; leftovers of an installation that was cut short are
// removed at the next start (sweep_install_leftovers).

#include "util/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zarn {

inline constexpr const char* SEED_ARSENAL = "ZARN2nd_Native_Arsenal.json";
inline constexpr const char* RULES_BACKUP_SUFFIX = ".bak";
// The first backup is "<name>.toml.bak", later ones "<name>.toml.bak.1", ".bak.2", ...
std::filesystem::path rules_backup_path(const std::filesystem::path& installed, int number);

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
// copied before it stay. The files are not checked: see install_languages_checked.
Status install_languages(const std::vector<std::filesystem::path>& files, const std::string& default_code);

// Whether an offered rules file can be installed: it is read, parsed, its formulas
// compiled and its tables built as if its language were applied (under the code its
// name gives), and nothing is put in force. The message names the file, then on
// the next line gives the reason as start-up would ("zarn2nd_config_brk.toml cannot
// be installed:" and the TOML reader's description, for example).
Status check_installable(const std::filesystem::path& file);

// The installation, all or nothing for the rules files: every file is checked first
// (check_installable) and none is copied when one fails; then every file is copied
// beside its target ("<target>.new") and only once all copies are made do they take
// the installed files' places (an edited installed file kept as a numbered backup);
// a failed copy removes every copy made so far, so no rules file has changed. Then,
// as install_languages: the data folders, the seed arsenal, the default language in
// the preferences. A failure in that last part leaves the installed rules files.
Status install_languages_checked(
    const std::vector<std::filesystem::path>& files, const std::string& default_code);

// Removes the copies an installation left behind when it was cut short: regular
// files "zarn2nd_config_*.toml.part" and "zarn2nd_config_*.toml.new" in CONFIG_DIR,
// "ZARN2nd_Native_Arsenal.json.part" in ARSENAL_DIR. Nothing else is touched, and a
// failure is silent. Start-up calls it before it reads the configuration folder.
void sweep_install_leftovers();

}  // namespace zarn
