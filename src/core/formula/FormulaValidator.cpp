/*
 * Checks a parsed formula tree against fixed lists of allowed construct kinds, names and callees,
 * and formats the messages for rejected or unparsable formulas. The constructor fixes the allowed
 * names once; check then walks the tree breadth first and returns a failure Status for the first
 * node that breaks a rule, or ok_status when none does.
 */
#include "formula/FormulaValidator.h"
#include "formula/FormulaBuiltins.h"

#include <algorithm>
#include <deque>

namespace zarn {

namespace {

constexpr std::string_view DASH = " \u2014 ";

}  // namespace

// Allowed names are the given parameters, the function names and only the first three
// ALLOWED_NAMES; parameter names from the rest of that array come in only through params.
FormulaValidator::FormulaValidator(const std::vector<std::string>& params) : _names(params)
{
    for (auto c : ALLOWED_CALLS)
        _names.emplace_back(c);
    for (auto w : {ALLOWED_NAMES[0], ALLOWED_NAMES[1], ALLOWED_NAMES[2]})
        _names.emplace_back(w);
}

bool FormulaValidator::allowed_kind(NodeKind kind)
{
    const auto name = kind_name(kind);
    // Matches by the kind's printed name with a linear search of SAFE_NODES.
    return std::find(SAFE_NODES.begin(), SAFE_NODES.end(), name) != SAFE_NODES.end();
}

std::string FormulaValidator::name_list(std::vector<std::string> names)
{
    // Sorting then unique drops duplicates, such as a parameter that also names a function.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += "'" + names[i] + "'";
    }
    return out + "]";
}

std::string FormulaValidator::syntax_message(
    std::string_view key, std::string_view description, int line, int column)
{
    return "Formula '" + std::string(key) + "': syntax error" + std::string(DASH) + std::string(description)
        + " (line " + std::to_string(line) + ", col " + std::to_string(column) + ")";
}

Status FormulaValidator::check(std::string_view key, const SyntaxNode& root) const
{
    const std::string prefix = "Formula '" + std::string(key) + "': ";
    std::deque<const SyntaxNode*> todo{&root};
    while (!todo.empty()) {
        const SyntaxNode* node = todo.front();
        todo.pop_front();
        // All children are queued before the node is checked, so the reported failure is the first
        // in breadth-first order.
        for (const auto& child : node->children)
            todo.push_back(child.get());

        if (!allowed_kind(node->kind))
            return Status::failure(prefix + "forbidden construct '" + std::string(kind_name(node->kind)) + "'"
                + std::string(DASH) + "only arithmetic expressions are allowed in TOML formulas.");
        if (node->kind == NodeKind::Name
            && std::find(_names.begin(), _names.end(), node->text) == _names.end())
            return Status::failure(prefix + "unknown name '" + node->text + "'" + std::string(DASH)
                + "allowed names are: " + name_list(_names) + ".");
        if (node->kind == NodeKind::Call) {
            const SyntaxNode& callee = *node->children.front();
            // The Call is checked before its callee is dequeued, so a callee such as "m.abs" is
            // reported as a forbidden call rather than as a forbidden Attribute.
            if (callee.kind != NodeKind::Name || !builtin_named(callee.text))
                return Status::failure(prefix + "forbidden call '" + expression_text(callee) + "'"
                    + std::string(DASH) + "only " + name_list({ALLOWED_CALLS.begin(), ALLOWED_CALLS.end()})
                    + " are allowed.");
        }
    }
    return ok_status();
}

}  // namespace zarn
