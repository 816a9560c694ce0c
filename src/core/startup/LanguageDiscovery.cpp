/*
 * Finds rules files by name in one or more folders, each folder's files in name order.
 * discover_langs reads each file for its optional lang.label and keeps the first file found for
 * each language code. bundled_tomls_in does the same kind of first-wins pass over the bundle's two
 * folders, but by file stem and without reading the files.
 */
#include "startup/LanguageDiscovery.h"

#include "rules/TomlDocument.h"
#include "startup/Folders.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <algorithm>
#include <set>
#include <system_error>

namespace zarn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PREFIX = "zarn2nd_config_";
constexpr std::string_view SUFFIX = ".toml";

// Rules files of one folder sorted by name; a missing folder has none.
std::vector<fs::path> rules_files_in(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing or unreadable folder yields nothing, and an error partway through stops the scan
    // while keeping the files already collected.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (is_rules_file_name(it->path().filename().string()))
            files.push_back(it->path());
    }
    // Byte-wise name order, so zarn2nd_config_eng.toml comes before zarn2nd_config_fra.toml.
    std::sort(files.begin(), files.end(),
        [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

std::string upper(const std::string& code)
{
    // Qt's case mapping also handles non-ASCII codes; "eng" becomes "ENG".
    return QString::fromStdString(code).toUpper().toStdString();
}

}  // namespace

bool is_rules_file_name(const std::string& name)
{
    // The middle part may be empty: "zarn2nd_config_.toml" passes and its code is then empty.
    return name.size() >= PREFIX.size() + SUFFIX.size() && name.starts_with(PREFIX) && name.ends_with(SUFFIX);
}

std::string language_code(const fs::path& file)
{
    // Only the last extension is removed, and only the text after the last underscore is kept:
    // "zarn2nd_config_pt_br.toml" gives "br".
    const std::string stem = file.stem().string();
    const auto cut = stem.rfind('_');
    return cut == std::string::npos ? stem : stem.substr(cut + 1);
}

std::vector<Language> discover_langs(const std::vector<fs::path>& folders)
{
    std::vector<Language> langs;
    std::set<std::string> taken;
    for (const auto& folder : folders) {
        for (const auto& file : rules_files_in(folder)) {
            const std::string code = language_code(file);
            // The code is claimed before the file is read, so a broken first file still hides
            // later files with the same code.
            if (!taken.insert(code).second)
                continue;
            const auto doc = read_toml_file(file);
            if (!doc)
                continue;
            std::string label = upper(code);
            // With no lang entry, the label stays the upper-cased code; an empty or non-string
            // label also falls back to it.
            if (const auto it = doc->find("lang"); it != doc->end()) {
                const auto& lang = *it;
                if (!lang.is_object())
                    continue;
                const auto found = lang.find("label");
                if (found != lang.end() && found->is_string()
                    && !found->get_ref<const std::string&>().empty())
                    label = found->get<std::string>();
            }
            langs.push_back({code, label, file});
        }
    }
    return langs;
}

std::vector<Language> _available_langs()
{
    std::vector<fs::path> dirs{CONFIG_DIR()};
    // Only a development run adds this folder, and because it comes second, a code already in
    // CONFIG_DIR wins.
    if (!folders().packaged)
        dirs.push_back(CONFIG_DIR() / "machine_translated");
    return discover_langs(dirs);
}

std::vector<fs::path> bundled_tomls_in(const fs::path& bundle_dir)
{
    std::vector<fs::path> out;
    std::set<std::string> names;
    for (const auto& folder :
        {bundle_dir / "language_files", bundle_dir / "language_files" / "machine_translated"}) {
        for (const auto& file : rules_files_in(folder)) {
            // A file's stem is claimed only once, so a name found in language_files/ hides the
            // same name in machine_translated/.
            if (names.insert(file.stem().string()).second)
                out.push_back(file);
        }
    }
    return out;
}

std::vector<fs::path> _bundled_tomls()
{
    return bundled_tomls_in(_bundle_dir());
}

}  // namespace zarn
