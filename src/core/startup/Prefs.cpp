/*
 * Reads and writes the preferences object through the JSON reader and a safe save. save_pref
 * builds on both, so every single-key change reads the file anew and rewrites it whole.
 */
#include "startup/Prefs.h"

#include "startup/Folders.h"
#include "util/FileIo.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

#include <nlohmann/json.hpp>

namespace zarn {

nlohmann::ordered_json load_prefs_from(const std::filesystem::path& file)
{
    auto parsed = read_json_file(file);
    // A failed read and a non-object top both give an empty object, so the next save_pref replaces
    // such a file with the one new key.
    if (!parsed || !parsed->is_object())
        return nlohmann::ordered_json::object();
    return std::move(parsed).value();
}

nlohmann::ordered_json _load_prefs()
{
    return load_prefs_from(PREFS_FILE());
}

void save_prefs_to(const std::filesystem::path& file, const nlohmann::ordered_json& prefs)
{
    (void)safe_save(file, to_file_form(prefs));
}

void _save_prefs(const nlohmann::ordered_json& prefs)
{
    save_prefs_to(PREFS_FILE(), prefs);
}

void save_pref(const std::string& key, nlohmann::ordered_json value)
{
    auto prefs = _load_prefs();
    prefs[key] = std::move(value);
    _save_prefs(prefs);
}

}  // namespace zarn
