#pragma once
// Builds a complete set of rule tables from a parsed rules file: validates every
// required section and field, compiles the formulas (stat formulas first, each in
// file order) and stops at the first fault.

#include "rules/RuleTables.h"
#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace zarn {

// A failure's kind is Formula when compiling a formula failed, Schema otherwise.
Result<RuleTables> build_rule_tables(const nlohmann::ordered_json& config, const std::string& code);

}  // namespace zarn
