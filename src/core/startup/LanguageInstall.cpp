#include "startup/LanguageInstall.h"

#include "rules/TomlDocument.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/Prefs.h"
#include "util/FileIo.h"

#include <QString>

#include <system_error>

namespace zarn {

namespace fs = std::filesystem;

namespace {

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

// Installs one rules file, keeping a differing installed one as a backup first.
Status install_rules_file(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    const bool keep_backup = fs::exists(target, ec) && !same_contents(source, target);
    if (!keep_backup)
        return copy_keeping_time(source, target);
    const fs::path backup = fs::path(target.string() + RULES_BACKUP_SUFFIX);
    // Copy first, so that a failed copy leaves the installed file where it was.
    const fs::path staged = fs::path(target.string() + ".new");
    if (Status copied = copy_keeping_time(source, staged); !copied)
        return copied;
    fs::rename(target, backup, ec);
    if (!ec)
        fs::rename(staged, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(staged, ignored);
        return copy_failure(source, target, ec);
    }
    return ok_status();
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

Status copy_keeping_time(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    const auto time = fs::last_write_time(source, ec);
    if (ec)
        return copy_failure(source, target, ec);
    const fs::path temporary = fs::path(target.string() + ".part");
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (!ec)
        fs::last_write_time(temporary, time, ec);
    if (!ec)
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

}  // namespace zarn
