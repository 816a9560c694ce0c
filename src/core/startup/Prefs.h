#pragma once
// The preferences file: a small JSON object (lang, scheme, custom_colours, and any
// key another version of the program put there, which is carried along). It is read
// anew on every call; nothing is cached.

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace zarn {

// The object in PREFS_FILE; an empty object when the file is missing, unreadable,
// no valid JSON or not an object at its top.
nlohmann::ordered_json _load_prefs();
nlohmann::ordered_json load_prefs_from(const std::filesystem::path& file);

// Writes the whole map to PREFS_FILE through a safe save. Failures are ignored on
// purpose: an unremembered choice is the only consequence.
void _save_prefs(const nlohmann::ordered_json& prefs);
void save_prefs_to(const std::filesystem::path& file, const nlohmann::ordered_json& prefs);

// Reads the current file, sets one key (in place, or appended when new) and writes
// the whole map back.
void save_pref(const std::string& key, nlohmann::ordered_json value);

}  // namespace zarn
