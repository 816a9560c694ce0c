/*
 * Converts between arsenal documents and weapon entries, and loads, saves and recognises arsenal
 * files. Loading reads the JSON, finds the weapon array and builds each object into a new entry
 * with weapon_of, filling absent keys with defaults. Saving puts record::weapon_list_to_json under
 * "arsenal" and writes the file form through safe_save. begins_as_arsenal_file looks only at the
 * opening bytes, without parsing.
 */
#include "output/ArsenalFile.h"

#include "model/RecordFields.h"
#include "util/FileIo.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string_view>

namespace zarn {

namespace {

using Json = nlohmann::ordered_json;

// Only a missing key takes the fallback. A key that is present, even with a null value, goes
// through record::text_of.
std::string text_member(const Json& object, const char* key, const char* fallback)
{
    const auto it = object.find(key);
    return it == object.end() ? std::string(fallback) : record::text_of(*it);
}

std::vector<WeaponModRef> refs_member(const Json& object, const char* key)
{
    std::vector<WeaponModRef> refs;
    const auto it = object.find(key);
    // A missing list, or one that is not an array, gives no refs rather than an error.
    if (it == object.end() || !it->is_array())
        return refs;
    for (const Json& element : *it)
        refs.push_back(WeaponModRef::from_json(element));
    return refs;
}

WeaponEntryPtr weapon_of(const Json& object)
{
    auto entry = std::make_shared<WeaponEntry>();
    entry->name.set(text_member(object, "name", "Unnamed"));
    entry->level.set(text_member(object, "level", "1"));
    entry->modifier.set(text_member(object, "modifier", "0"));
    const auto gear = object.find("gear");
    // An absent "gear" key means off. When it is present, record::truth_of decides.
    entry->gear.set(gear != object.end() && record::truth_of(*gear));
    entry->desc.set(text_member(object, "desc", ""));
    entry->advantages = refs_member(object, "advantages");
    entry->defects = refs_member(object, "defects");
    return entry;
}

}  // namespace

Result<std::vector<WeaponEntryPtr>> arsenal_from_json(const Json& document)
{
    const Json* array = nullptr;
    if (document.is_array()) {
        array = &document;
    } else if (document.is_object()) {
        const auto it = document.find("arsenal");
        // An object without "arsenal" is an empty arsenal, not an error.
        if (it == document.end())
            return std::vector<WeaponEntryPtr>{};
        array = &*it;
    }
    // array is still null when the top level is neither object nor array. That case, and an
    // "arsenal" value that is no array, are the only failures.
    if (!array || !array->is_array())
        return Result<std::vector<WeaponEntryPtr>>::failure(ErrorKind::Schema, "Invalid arsenal file.");
    std::vector<WeaponEntryPtr> weapons;
    for (const Json& element : *array)
        if (element.is_object())
            weapons.push_back(weapon_of(element));
    return weapons;
}

Result<std::vector<WeaponEntryPtr>> load_arsenal_file(const std::filesystem::path& path)
{
    const Result<Json> document = read_json_file(path);
    // Reading and parsing errors pass through with their own kind, not Schema.
    if (!document)
        return document.error_value();
    return arsenal_from_json(*document);
}

Json arsenal_to_json(const WeaponEntries& weapons)
{
    Json document = Json::object();
    document["arsenal"] = record::weapon_list_to_json(weapons);
    return document;
}

Status save_arsenal_file(const std::filesystem::path& path, const WeaponEntries& weapons)
{
    return safe_save(path, to_file_form(arsenal_to_json(weapons)));
}

bool begins_as_arsenal_file(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // The buffer is zero-filled, and gcount limits the view to the bytes actually read. A short,
    // empty or unreadable file therefore gives a short or empty view.
    char head[64] = {};
    file.read(head, sizeof head);
    const std::string_view text(head, static_cast<std::size_t>(file.gcount()));
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t at = 0;
    while (at < text.size() && blank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '{')
        return false;
    ++at;
    while (at < text.size() && blank(text[at]))
        ++at;
    // The key must begin within the 64 bytes read and be the first key. `{ "arsenal": [` matches,
    // while `{"name": 1, "arsenal": []}` does not.
    return text.substr(at).starts_with("\"arsenal\"");
}

}  // namespace zarn
