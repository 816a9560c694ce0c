/*
 * Reads a rules file, parses it as TOML and builds the tables, giving each stage's failure its own
 * error kind; apply_rules_file puts the result in force only on success. It also derives the
 * key-to-display-name table from the config's named entries.
 */
#include "rules/RulesConfig.h"

#include "rules/RuleTables.h"
#include "rules/TomlDocument.h"
#include "util/FileIo.h"

#include <nlohmann/json.hpp>

#include <new>

namespace zarn {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Lenient on purpose: a missing section, a section of the wrong type or a non-table entry is
// skipped without error, since the builder steps report such faults themselves.
std::unordered_map<std::string, std::string> _build_name_table(const Json& config)
{
    std::unordered_map<std::string, std::string> names;
    if (!config.is_object())
        return names;

    auto text_of = [](const Json& entry, const char* field) -> std::string {
        const auto it = entry.find(field);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto add = [&](const Json& entry) {
        if (!entry.is_object())
            return;
        const std::string key_field = text_of(entry, "key");
        const std::string name = text_of(entry, "name");
        // Example: key "Str" with name "Strength" maps Str to Strength; only name "Luck" maps Luck
        // to Luck; only key "X" maps X to X; an entry with neither is skipped.
        const std::string key = key_field.empty() ? name : key_field;
        if (!key.empty())
            names[key] = name.empty() ? key : name;
    };
    auto section = [&](const char* name) -> const Json* {
        const auto it = config.find(name);
        return it == config.end() ? nullptr : &*it;
    };

    // Sections are read in this order and a later entry overwrites an earlier one with the same
    // key.
    for (const char* formulas : {"stat_formulas", "attr_formulas"}) {
        const Json* s = section(formulas);
        if (s && s->is_object()) {
            const auto entries = s->find("entries");
            if (entries != s->end() && entries->is_array())
                for (const auto& entry : *entries)
                    add(entry);
        }
    }
    for (const char* list : {"attributes", "defects", "weapon_advantages", "weapon_defects",
             "mecha_attributes", "mecha_defects"}) {
        const Json* s = section(list);
        if (s && s->is_array())
            for (const auto& entry : *s)
                add(entry);
    }
    for (const char* tables : {"skills", "combat_skills"}) {
        const Json* s = section(tables);
        if (s && s->is_object())
            for (const auto& entry : *s)
                add(entry);
    }
    // settings_names comes last, so its names override the same key from any section above.
    if (const Json* s = section("settings_names"); s && s->is_object())
        for (const auto& [key, value] : s->items())
            if (value.is_string())
                names[key] = value.get<std::string>();
    return names;
}

Result<RuleTables> load_rules_file(const fs::path& file, const std::string& code)
{
    try {
        auto text = read_whole_file(file);
        if (!text)
            return Error{text.error(), ErrorKind::Unreadable};
        auto config = parse_toml(*text, file.string());
        if (!config)
            return Error{config.error(), ErrorKind::InvalidToml};
        return build_rule_tables(*config, code);
    } catch (const std::bad_alloc&) {
        return Error{std::string(OUT_OF_MEMORY) + ": '" + file.string() + "'", ErrorKind::Unreadable};
    }
}

Status apply_rules_file(const fs::path& file, const std::string& code)
{
    Result<RuleTables> built = load_rules_file(file, code);
    if (!built)
        return built.error_value();
    // Reached only when the whole build succeeded, so a faulty file leaves the tables already in
    // force untouched.
    set_rules(std::move(*built));
    return ok_status();
}

}  // namespace zarn
