#pragma once
// Checks a parsed formula against the whitelist: a breadth-first walk that asks of
// each construct whether its kind is allowed, whether a name is allowed, and whether
// a call calls one of the allowed functions.

#include "formula/FormulaSyntaxTree.h"
#include "util/Result.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class FormulaValidator {
public:
    // The kinds of construct a formula may contain.
    static constexpr std::array<std::string_view, 36> SAFE_NODES = {
        "Module",
        "Expression",
        "Expr",
        "FunctionDef",
        "arguments",
        "arg",
        "Constant",
        "Name",
        "Load",
        "BinOp",
        "Add",
        "Sub",
        "Mult",
        "Div",
        "FloorDiv",
        "Mod",
        "Pow",
        "UnaryOp",
        "USub",
        "UAdd",
        "Not",
        "Compare",
        "Eq",
        "NotEq",
        "Lt",
        "LtE",
        "Gt",
        "GtE",
        "BoolOp",
        "And",
        "Or",
        "IfExp",
        "Call",
        "Return",
        "If",
        "Pass",
    };
    // The functions a formula may call.
    static constexpr std::array<std::string_view, 6> ALLOWED_CALLS = {
        "abs", "int", "max", "min", "float", "round"};
    // The words and parameter names of both kinds; each formula may use only its own
    // kind's parameters besides the words and the functions.
    static constexpr std::array<std::string_view, 6> ALLOWED_NAMES = {
        "True", "False", "None", "v", "base_cost", "level"};

    // The names a formula with these parameters may use.
    explicit FormulaValidator(const std::vector<std::string>& params);

    // The first rejection, as a complete formula message; ok when the tree passes.
    Status check(std::string_view key, const SyntaxNode& root) const;

    static bool allowed_kind(NodeKind kind);
    // "['a', 'b']": names sorted by character code, quoted, in brackets.
    static std::string name_list(std::vector<std::string> names);
    static std::string syntax_message(
        std::string_view key, std::string_view description, int line, int column);

private:
    std::vector<std::string> _names;
};

}  // namespace zarn
