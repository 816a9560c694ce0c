#pragma once
// Checks a parsed formula against the whitelist: a breadth-first walk that asks of
// each construct whether its kind is allowed, whether a name is allowed, and whether
// a call calls one of the allowed functions.

#include "rules/FormulaSyntaxTree.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class FormulaValidator {
public:
    // The names a formula with these parameters may use.
    explicit FormulaValidator(const std::vector<std::string>& params);

    // The first rejection, as a complete formula message; nothing when the tree passes.
    std::optional<std::string> check(std::string_view key, const SyntaxNode& root) const;

    static bool allowed_kind(NodeKind kind);
    // "['a', 'b']": names sorted by character code, quoted, in brackets.
    static std::string name_list(std::vector<std::string> names);
    static std::string syntax_message(std::string_view key, std::string_view description, int line, int column);

private:
    std::vector<std::string> m_names;
};

} // namespace zarn
