#pragma once
// Builds a complete set of rule tables from a parsed rules file: validates every
// required section and field, compiles the formulas (stat formulas first, each in
// file order) and stops at the first fault.

#include "rules/ApplyStatus.h"
#include "rules/RuleTables.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace zarn {

struct BuiltRules {
    ApplyStatus status;  // ok() exactly when tables holds a value
    std::optional<RuleTables> tables;
};

BuiltRules build_rule_tables(const nlohmann::ordered_json& config, const std::string& code);

}  // namespace zarn
