#include "startup/LanguageInstall.h"

#include "rules/RulesConfig.h"
#include "rules/TomlDocument.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/Prefs.h"
#include "util/FileIo.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace zarn {

namespace fs = std::filesystem;

namespace {

constexpr const char* PART_SUFFIX = ".part";  // a copy being made in the target's place
constexpr const char* STAGED_SUFFIX = ".new";  // a rules file waiting to replace the installed one

std::string reason_of(const std::error_code& ec)
{
    return ec.message();
}

Status make_folder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return Status::failure("Could not create the folder " + folder.string() + ":\n" + reason_of(ec));
    if (!fs::is_directory(folder, ec))
        return Status::failure("Could not create the folder " + folder.string() + ":\n"
            + reason_of(std::make_error_code(std::errc::not_a_directory)));
    return ok_status();
}

// Whole contents equal; a file that can't be read counts as different.
bool same_contents(const fs::path& a, const fs::path& b)
{
    const auto left = read_whole_file(a);
    const auto right = read_whole_file(b);
    return left.ok() && right.ok() && *left == *right;
}

Status copy_failure(const fs::path& source, const fs::path& target, const std::error_code& ec)
{
    return Status::failure("Could not copy " + source.filename().string() + " to "
        + target.parent_path().string() + ":\n" + reason_of(ec));
}

// The first name of the backup series that is free.
Result<fs::path> free_backup_path(const fs::path& installed)
{
    for (int number = 0; number < 100000; ++number) {
        const fs::path candidate = rules_backup_path(installed, number);
        std::error_code ec;
        if (fs::symlink_status(candidate, ec).type() == fs::file_type::not_found)
            return candidate;
    }
    return Error{"Could not keep a backup of " + installed.filename().string() + ":\n"
        + reason_of(std::make_error_code(std::errc::file_exists))};
}

// Copies `source` to `copy` (replacing it) with the source's modification time,
// writable for its owner; on failure no copy is left.
Status make_copy(const fs::path& source, const fs::path& copy, const fs::path& target)
{
    std::error_code ec;
    const auto time = fs::last_write_time(source, ec);
    if (!ec)
        fs::copy_file(source, copy, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (!ec)
        fs::last_write_time(copy, time, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(copy, ignored);
        return copy_failure(source, target, ec);
    }
    return ok_status();
}

// Puts a finished copy of `source` in the place of the installed rules file
// `target`, keeping a differing installed one as the next backup first.
Status put_in_place(const fs::path& source, const fs::path& copy, const fs::path& target)
{
    std::error_code ec;
    std::optional<fs::path> kept;
    if (fs::exists(target, ec) && !same_contents(copy, target)) {
        auto backup = free_backup_path(target);
        if (!backup)
            return backup.error_value();
        fs::rename(target, *backup, ec);
        if (ec)
            return copy_failure(source, target, ec);
        kept = *backup;
    }
    fs::rename(copy, target, ec);
    if (ec) {
        // The installed file goes back where it was.
        if (kept) {
            std::error_code ignored;
            fs::rename(*kept, target, ignored);
        }
        return copy_failure(source, target, ec);
    }
    return ok_status();
}

// Installs one rules file, keeping a differing installed one as a backup first; on
// failure the installed file is where it was and no copy is left.
Status install_rules_file(const fs::path& source, const fs::path& target)
{
    const fs::path staged = fs::path(target.string() + STAGED_SUFFIX);
    if (Status copied = make_copy(source, staged, target); !copied)
        return copied;
    Status placed = put_in_place(source, staged, target);
    if (!placed) {
        std::error_code ignored;
        fs::remove(staged, ignored);
    }
    return placed;
}

// The data folders, the seed arsenal and the default language: what follows the
// rules files in an installation.
Status finish_installation(const std::string& default_code)
{
    for (const auto& folder : {CHARS_DIR(), ARSENAL_DIR(), MECHA_DIR()}) {
        if (Status made = make_folder(folder); !made)
            return made;
    }
    const fs::path seed = _bundle_dir() / SEED_ARSENAL;
    const fs::path placed = ARSENAL_DIR() / SEED_ARSENAL;
    std::error_code ec;
    if (fs::is_regular_file(seed, ec) && !fs::exists(fs::symlink_status(placed, ec))) {
        if (Status copied = copy_keeping_time(seed, placed); !copied)
            return copied;
    }
    save_pref("lang", default_code);
    return ok_status();
}

bool ends_with(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Removes the regular files of `folder` whose names `is_leftover` accepts.
template <class Accept>
void remove_leftovers(const fs::path& folder, Accept is_leftover)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!is_leftover(it->path().filename().string()))
            continue;
        std::error_code kind_ec;
        if (fs::is_regular_file(fs::symlink_status(it->path(), kind_ec)) && !kind_ec) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

std::string offered_label(const fs::path& file)
{
    const auto doc = read_toml_file(file);
    if (!doc)
        return file.stem().string();
    if (const auto lang = doc->find("lang"); lang != doc->end() && lang->is_object()) {
        const auto label = lang->find("label");
        if (label != lang->end() && label->is_string() && !label->get_ref<const std::string&>().empty())
            return label->get<std::string>();
    }
    return QString::fromStdString(language_code(file)).toUpper().toStdString();
}

fs::path rules_backup_path(const fs::path& installed, int number)
{
    std::string name = installed.string() + RULES_BACKUP_SUFFIX;
    if (number > 0)
        name += "." + std::to_string(number);
    return name;
}

Status copy_keeping_time(const fs::path& source, const fs::path& target)
{
    const fs::path temporary = fs::path(target.string() + PART_SUFFIX);
    if (Status copied = make_copy(source, temporary, target); !copied)
        return copied;
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return copy_failure(source, target, ec);
    }
    return ok_status();
}

Status install_languages(const std::vector<fs::path>& files, const std::string& default_code)
{
    if (Status made = make_folder(CONFIG_DIR()); !made)
        return made;
    for (const auto& file : files) {
        if (Status installed = install_rules_file(file, CONFIG_DIR() / file.filename()); !installed)
            return installed;
    }
    return finish_installation(default_code);
}

Status check_installable(const fs::path& file)
{
    const Result<RuleTables> built = load_rules_file(file, language_code(file));
    if (!built)
        return Error{file.filename().string() + " cannot be installed:\n" + built.error()};
    return ok_status();
}

Status install_languages_checked(const std::vector<fs::path>& files, const std::string& default_code)
{
    for (const auto& file : files) {
        if (Status usable = check_installable(file); !usable)
            return usable;
    }
    if (Status made = make_folder(CONFIG_DIR()); !made)
        return made;

    // Every copy is made before any takes its place; of two files of one name
    // (which the bundle never offers) the first is installed.
    struct Staged {
        fs::path source;
        fs::path copy;
        fs::path target;
    };
    std::vector<Staged> staged;
    std::set<fs::path> targets;
    const auto discard_from = [&](std::size_t first) {
        for (std::size_t i = first; i < staged.size(); ++i) {
            std::error_code ignored;
            fs::remove(staged[i].copy, ignored);
        }
    };
    for (const auto& file : files) {
        const fs::path target = CONFIG_DIR() / file.filename();
        if (!targets.insert(target).second)
            continue;
        const fs::path copy = fs::path(target.string() + STAGED_SUFFIX);
        if (Status copied = make_copy(file, copy, target); !copied) {
            discard_from(0);
            return copied;
        }
        staged.push_back({file, copy, target});
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (Status placed = put_in_place(staged[i].source, staged[i].copy, staged[i].target); !placed) {
            discard_from(i);
            return placed;
        }
    }
    return finish_installation(default_code);
}

void sweep_install_leftovers()
{
    remove_leftovers(CONFIG_DIR(), [](const std::string& name) {
        // Also ".new.part", which earlier versions made on the way to ".new".
        for (const std::string_view suffix : {".toml.part", ".toml.new", ".toml.new.part"}) {
            if (ends_with(name, suffix)
                && is_rules_file_name(name.substr(0, name.size() - suffix.size()) + ".toml"))
                return true;
        }
        return false;
    });
    remove_leftovers(ARSENAL_DIR(),
        [](const std::string& name) { return name == std::string(SEED_ARSENAL) + PART_SUFFIX; });
}

}  // namespace zarn
