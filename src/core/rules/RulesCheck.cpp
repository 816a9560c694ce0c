#include "rules/RulesCheck.h"

#include "rules/RulesConfig.h"
#include "startup/LanguageDiscovery.h"

namespace zarn {

CheckOutcome check_rules_file(const std::filesystem::path& file)
{
    const BuiltRules built = load_rules_file(file, language_code(file));
    if (built.status)
        return {0, "OK"};
    return {1, built.status.error()};
}

} // namespace zarn
