/*
 * Keeps the one set of rule tables in a function-local static, hands it out read-only through
 * rules() and replaces it whole in set_rules(); the text and name lookups always read whichever
 * set is current.
 */
#include "rules/RuleTables.h"

namespace zarn {

namespace {
RuleTables& active_tables()
{
    static RuleTables tables;
    return tables;
}
}  // namespace

const RuleTables& rules()
{
    return active_tables();
}

void set_rules(RuleTables tables)
{
    active_tables() = std::move(tables);
}

std::string t(std::string_view key)
{
    return t(key, key);
}

std::string t(std::string_view key, std::string_view fallback)
{
    // An entry that is present wins even when its text is empty; only an absent key falls back.
    if (const std::string* text = rules().UI.find(std::string(key)))
        return *text;
    return std::string(fallback);
}

std::string display_name(std::string_view key)
{
    const auto& names = rules().NAMES;
    auto it = names.find(std::string(key));
    return it == names.end() ? std::string(key) : it->second;
}

std::string item_display_name(std::string_view custom_name, std::string_view name)
{
    return custom_name.empty() ? display_name(name) : std::string(custom_name);
}

}  // namespace zarn
