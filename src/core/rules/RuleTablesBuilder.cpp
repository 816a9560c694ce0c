/*
 * Turns a parsed rules document into a RuleTables by running Builder's steps in a fixed order,
 * each reading its sections through the schema helpers and writing fields of one shared output
 * object. The order carries dependencies: interface texts come before mecha_lists, which takes its
 * separator text from them; attributes, defects and the mecha lists come before mecha_lists, which
 * joins them; settings come before skills, which need one cost per setting. The first failing step
 * ends the run, and the _formula_failed flag, set only when a compile call fails, makes that
 * failure a Formula error instead of a Schema one.
 */
#include "rules/RuleTablesBuilder.h"

#include "rules/ConfigSchema.h"
#include "rules/RulesConfig.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <unordered_map>

namespace zarn {

namespace {

using Json = nlohmann::ordered_json;
namespace s = schema;

// Every step returns a Status and the first failure ends the build. A failure is a
// schema fault unless it came from compiling a formula.
class Builder {
public:
    // Keeps only a reference to the document, so the Builder must not outlive it;
    // build_rule_tables uses it as a temporary within one expression.
    explicit Builder(const Json& config) : _config(config) { }

    Status run(RuleTables& out)
    {
        using Step = Status (Builder::*)(RuleTables&);
        static constexpr Step steps[] = {
            &Builder::interface_texts,
            &Builder::names,
            &Builder::stat_formulas,
            &Builder::attr_formulas,
            &Builder::attributes_and_defects,
            &Builder::weapon_modifiers,
            &Builder::mecha,
            &Builder::mecha_lists,
            &Builder::settings,
            &Builder::skills,
        };
        // Steps fill `out` as they go, so after a failure it holds a partial set;
        // build_rule_tables then returns only the error and drops it.
        for (Step step : steps) {
            // The step's message is kept as is; only the kind is chosen here, from whether the
            // stop came from a formula compile.
            if (auto status = (this->*step)(out); !status)
                return Error{status.error(), _formula_failed ? ErrorKind::Formula : ErrorKind::Schema};
        }
        return ok_status();
    }

private:
    Status interface_texts(RuleTables& out)
    {
        // The 'ui' section may be left out: an empty result ends the step with no texts, while a
        // malformed section fails through the returned error.
        auto ui = s::table_section(_config, "ui", false);
        if (!ui)
            return ui.error_value();
        if (!*ui)
            return ok_status();
        // Each value must be a string; a number or table under 'ui' stops the whole build, not
        // just that one text.
        for (const auto& [key, value] : (*ui)->items()) {
            if (!value.is_string())
                return Status::failure(
                    "Section 'ui': text '" + key + "' must be a text, not " + s::kind_name(value) + ".");
            out.UI.set(key, value.get<std::string>());
        }
        return ok_status();
    }

    Status names(RuleTables& out)
    {
        auto section = s::table_section(_config, "settings_names", false);
        if (!section)
            return section.error_value();
        // Only the value types of settings_names are checked here; the table itself is built by
        // _build_name_table, which reads many sections and skips malformed entries instead of
        // failing.
        if (*section) {
            for (const auto& [key, value] : (*section)->items())
                if (!value.is_string())
                    return Status::failure("Section 'settings_names': the name of setting '" + key
                        + "' must be a text, not " + s::kind_name(value) + ".");
        }
        out.NAMES = _build_name_table(_config);
        return ok_status();
    }

    // Walks the `entries` of a formula section, compiling each expression.
    template <class Store>
    Status formula_entries(const std::string& section_name, bool must_have_entries,
        Result<FormulaPtr> (*compile)(std::string_view, std::string_view), Store store)
    {
        // Formula sections are required and must hold an 'entries' array; an empty array is
        // rejected only when must_have_entries is set, which stat_formulas does and attr_formulas
        // does not.
        auto section = s::table_section(_config, section_name, true);
        if (!section)
            return section.error_value();
        const s::Where where(section_name);
        auto entries = s::required(**section, "entries", where);
        if (!entries)
            return entries.error_value();
        if (!(*entries)->is_array())
            return Status::failure(where.wrong("entries", "an array of tables", **entries));
        if (must_have_entries && (*entries)->empty())
            return Status::failure(
                where.text() + ": field 'entries' holds no formula; at least one is needed.");
        std::size_t index = 0;
        for (const auto& entry : **entries) {
            // Pre-increment numbers entries from 1 in messages, so the first array element is
            // reported as entry 1.
            const auto at = where.entry(++index);
            if (!entry.is_object())
                return Status::failure(at.text() + " must be a table, not " + s::kind_name(entry) + ".");
            auto key = s::entry_key(entry, at);
            if (!key)
                return key.error_value();
            // The location is narrowed to the entry's key so a missing or non-text expression
            // names the formula it belongs to.
            auto expression = s::text(entry, "expression", at.named(*key));
            if (!expression)
                return expression.error_value();
            // compile gets the key and the expression text; its failure sets _formula_failed
            // before returning, which is how run tells a formula fault from a schema fault.
            auto compiled = compile(*key, *expression);
            if (!compiled) {
                _formula_failed = true;
                return compiled.error_value();
            }
            // The store callback decides where the compiled formula goes: stat formulas into an
            // ordered map, attribute formulas into a hash map plus a name list.
            store(*key, std::move(compiled).value());
        }
        return ok_status();
    }

    Status stat_formulas(RuleTables& out)
    {
        auto status = formula_entries("stat_formulas", true, &_compile_stat_formula,
            [&](const std::string& key, FormulaPtr f) { out.STAT_FORMULAS.set(key, std::move(f)); });
        if (!status)
            return status;
        // FORMULA_NAMES follows STAT_FORMULAS iteration order and is filled only after every stat
        // formula compiled.
        for (const auto& [key, formula] : out.STAT_FORMULAS)
            out.FORMULA_NAMES.push_back(key);
        // A missing 'Default' stat formula is allowed and leaves _formula_default null, unlike
        // attr_formulas where the same absence fails the build.
        if (const FormulaPtr* def = out.STAT_FORMULAS.find("Default"))
            out._formula_default = *def;
        return ok_status();
    }

    Status attr_formulas(RuleTables& out)
    {
        auto status = formula_entries(
            "attr_formulas", false, &_compile_attr_formula, [&](const std::string& key, FormulaPtr f) {
                // A key given twice keeps the later formula in the map but appears twice in
                // ATTR_FORMULAS.
                out._attr_formula_fns[key] = std::move(f);
                out.ATTR_FORMULAS.push_back(key);
            });
        if (!status)
            return status;
        // Every defect is priced with it, and unknown formula names fall back to it.
        if (!out._attr_formula_fns.count("Default"))
            return Status::failure("Section 'attr_formulas' has no formula with the key 'Default'; "
                                   "defects and characters without a formula are priced with it.");
        return ok_status();
    }

    // Reads an array-of-tables section into entries of key and per-level costs, appending to `out`
    // in file order; a failing entry stops the step with the earlier entries already appended.
    Status costed_list(const std::string& section_name, std::vector<CostedEntry>& out)
    {
        auto section = s::array_of_tables_section(_config, section_name);
        if (!section)
            return section.error_value();
        std::size_t index = 0;
        for (const auto& entry : **section) {
            const auto at = s::Where(section_name).entry(++index);
            auto key = s::entry_key(entry, at);
            if (!key)
                return key.error_value();
            auto costs = s::costs(entry, "costs", at.named(*key));
            if (!costs)
                return costs.error_value();
            out.push_back({*key, std::move(costs).value()});
        }
        return ok_status();
    }

    // Unlike the costed lists, modifier sections are tables keyed by the entry name, so messages
    // locate an entry by that key, not by its position.
    Status modifiers(const std::string& section_name, std::unordered_map<std::string, StatModifier>& out)
    {
        auto section = s::table_section(_config, section_name, true);
        if (!section)
            return section.error_value();
        for (const auto& [key, entry] : (*section)->items()) {
            const auto at = s::Where(section_name).entry(key);
            if (!entry.is_object())
                return Status::failure(at.text() + " must be a table, not " + s::kind_name(entry) + ".");
            // An empty table modifies nothing; the rules skip the key as if absent.
            if (entry.empty())
                continue;
            // A stat outside CV, ACV, DCV, HP, EP, SP and SV is kept and changes no
            // value: the cost rules ignore other stat names.
            auto stat = s::text(entry, "stat", at);
            if (!stat)
                return stat.error_value();
            auto per_level = s::number(entry, "per_level", at);
            if (!per_level)
                return per_level.error_value();
            out[key] = StatModifier{*stat, *per_level};
        }
        return ok_status();
    }

    Status attributes_and_defects(RuleTables& out)
    {
        if (auto status = costed_list("attributes", out.ATTRIBUTES); !status)
            return status;
        if (auto status = modifiers("attr_modifies", out.ATTR_MODIFIES); !status)
            return status;
        if (auto status = costed_list("defects", out.DEFECTS); !status)
            return status;
        return modifiers("defect_modifies", out.DEFECT_MODIFIES);
    }

    // Fills both the ordered list and the key lookup from one array-of-tables section; each entry
    // needs a number weight and a boolean levelled flag.
    Status weapon_list(const std::string& section_name, std::vector<WeaponModifier>& list,
        std::unordered_map<std::string, WeaponModifier>& lookup)
    {
        auto section = s::array_of_tables_section(_config, section_name);
        if (!section)
            return section.error_value();
        std::size_t index = 0;
        for (const auto& entry : **section) {
            const auto at = s::Where(section_name).entry(++index);
            auto key = s::entry_key(entry, at);
            if (!key)
                return key.error_value();
            const auto named = at.named(*key);
            auto weight = s::number(entry, "weight", named);
            if (!weight)
                return weight.error_value();
            auto levelled = s::boolean(entry, "levelled", named);
            if (!levelled)
                return levelled.error_value();
            WeaponModifier w{*key, *weight, *levelled};
            // The list gets a copy and the lookup the moved original; a repeated key appears twice
            // in the list while the lookup keeps the last one.
            list.push_back(w);
            lookup[*key] = std::move(w);
        }
        return ok_status();
    }

    Status weapon_modifiers(RuleTables& out)
    {
        if (auto status = weapon_list("weapon_advantages", out.WEAPON_ADVANTAGES, out.WA_DICT); !status)
            return status;
        return weapon_list("weapon_defects", out.WEAPON_DEFECTS, out.WD_DICT);
    }

    Status mecha(RuleTables& out)
    {
        if (auto status = costed_list("mecha_attributes", out.MECHA_ATTRIBUTES); !status)
            return status;
        if (auto status = costed_list("mecha_defects", out.MECHA_DEFECTS); !status)
            return status;
        // The mecha section is required even though only its banned_attributes list is read; the
        // set drops repeated names.
        auto section = s::table_section(_config, "mecha", true);
        if (!section)
            return section.error_value();
        auto banned = s::text_array(**section, "banned_attributes", s::Where("mecha"));
        if (!banned)
            return banned.error_value();
        out.MECHA_BANNED_ATTRS.insert(banned->begin(), banned->end());
        return ok_status();
    }

    Status mecha_lists(RuleTables& out)
    {
        // The separator's text comes from the file being applied, not the one in force.
        const std::string key = "separator_mecha_only";
        // interface_texts ran first, so `out.UI` already holds this file's texts; without the key
        // the built-in label below is used.
        const std::string* text = out.UI.find(key);
        // The separator row carries no costs, which sets it apart from real entries in the
        // combined lists.
        const CostedEntry separator{text ? *text : std::string("── Mecha Only ──"), {}};
        // Example: attributes A, B, C with B banned and mecha attributes M, N give A, C,
        // separator, M, N; the ban filters only character attributes.
        for (const auto& entry : out.ATTRIBUTES)
            if (!out.MECHA_BANNED_ATTRS.count(entry.key))
                out.MECHA_ALL_ATTRIBUTES.push_back(entry);
        out.MECHA_ALL_ATTRIBUTES.push_back(separator);
        out.MECHA_ALL_ATTRIBUTES.insert(
            out.MECHA_ALL_ATTRIBUTES.end(), out.MECHA_ATTRIBUTES.begin(), out.MECHA_ATTRIBUTES.end());
        // Defects have no ban list: every character defect is copied, then the separator and the
        // mecha defects follow.
        out.MECHA_ALL_DEFECTS = out.DEFECTS;
        out.MECHA_ALL_DEFECTS.push_back(separator);
        out.MECHA_ALL_DEFECTS.insert(
            out.MECHA_ALL_DEFECTS.end(), out.MECHA_DEFECTS.begin(), out.MECHA_DEFECTS.end());
        return ok_status();
    }

    Status settings(RuleTables& out)
    {
        // skills_config is required and its settings list must not be empty; its order becomes the
        // order of every skill's per-setting costs.
        auto section = s::table_section(_config, "skills_config", true);
        if (!section)
            return section.error_value();
        const s::Where where("skills_config");
        auto settings = s::text_array(**section, "settings", where);
        if (!settings)
            return settings.error_value();
        if (settings->empty())
            return Status::failure(where.text() + ": field 'settings' must name at least one setting.");
        out.SETTINGS = std::move(settings).value();
        return ok_status();
    }

    Status skill_table(const std::string& section_name, bool combat, const std::vector<std::string>& settings,
        OrderedMap<SkillCosts>& out)
    {
        auto section = s::table_section(_config, section_name, true);
        if (!section)
            return section.error_value();
        // Messages name an entry by its table key, while the skill is stored under the key that
        // entry_key returns for it.
        for (const auto& [toml_name, entry] : (*section)->items()) {
            const auto at = s::Where(section_name).entry(toml_name);
            if (!entry.is_object())
                return Status::failure(at.text() + " must be a table, not " + s::kind_name(entry) + ".");
            auto key = s::entry_key(entry, at);
            if (!key)
                return key.error_value();
            const auto named = at.named(*key);
            // Every setting is looked up in every skill: an index of the skill's
            // fields keeps that linear when both are many.
            std::unordered_map<std::string_view, const Json*> fields;
            fields.reserve(entry.size());
            for (auto field = entry.begin(); field != entry.end(); ++field)
                fields.emplace(field.key(), &*field);
            SkillCosts costs;
            for (const auto& setting : settings) {
                const auto field = fields.find(setting);
                // A setting absent from the skill is passed as null, leaving integer_value to
                // report it under the setting's name; the first bad setting stops the build.
                auto cost = s::integer_value(field == fields.end() ? nullptr : field->second, setting, named);
                if (!cost)
                    return cost.error_value();
                costs.per_setting.set(setting, *cost);
            }
            // Only combat skills read is_attack; ordinary skills keep the default false.
            if (combat) {
                auto is_attack = s::boolean(entry, "is_attack", named);
                if (!is_attack)
                    return is_attack.error_value();
                costs.is_attack = *is_attack;
            }
            out.set(*key, std::move(costs));
        }
        return ok_status();
    }

    Status skills(RuleTables& out)
    {
        if (auto status = skill_table("skills", false, out.SETTINGS, out.SKILLS); !status)
            return status;
        // Combat skills are priced against the same SETTINGS list as ordinary skills.
        return skill_table("combat_skills", true, out.SETTINGS, out.COMBAT_SKILLS);
    }

    const Json& _config;
    bool _formula_failed = false;
};

}  // namespace

Result<RuleTables> build_rule_tables(const nlohmann::ordered_json& config, const std::string& code)
{
    // A document whose top level is not a table fails as a schema fault before any step runs.
    if (!config.is_object())
        return Error{"The rules file holds no table.", ErrorKind::Schema};
    RuleTables tables;
    if (Status built = Builder(config).run(tables); !built)
        return built.error_value();
    // LANG is set only after every step succeeded; it records the code the caller applies the file
    // as, not anything read from the file.
    tables.LANG = code;
    return tables;
}

}  // namespace zarn
