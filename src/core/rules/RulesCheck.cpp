/*
 * Runs the same load and build as applying does, keeping only the status; the built tables are
 * dropped here.
 */
#include "rules/RulesCheck.h"

#include "rules/RulesConfig.h"

namespace zarn {

Status check_rules_file(const std::filesystem::path& file, const std::string& code)
{
    const Result<RuleTables> built = load_rules_file(file, code);
    if (!built)
        return built.error_value();
    return ok_status();
}

}  // namespace zarn
