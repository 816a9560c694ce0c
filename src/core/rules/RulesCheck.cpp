#include "rules/RulesCheck.h"

#include "rules/RulesConfig.h"

namespace zarn {

CheckOutcome check_rules_file(const std::filesystem::path& file, const std::string& code)
{
    const BuiltRules built = load_rules_file(file, code);
    if (built.status)
        return {0, "OK"};
    return {1, built.status.error()};
}

}  // namespace zarn
