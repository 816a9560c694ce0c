#pragma once
// Public face of the formula language: validation against the whitelist, one-time
// compilation, and evaluation of a compiled formula any number of times.

#include "formula/Number.h"
#include "util/Result.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

enum class FormulaKind {
    Stat,  // one parameter: v
    Attribute,  // two parameters: base_cost, level
};

class CompiledFormula {
public:
    virtual ~CompiledFormula() = default;
    const std::string& key() const { return _key; }
    FormulaKind kind() const { return _kind; }

    // Arguments in parameter order. Evaluation failures (division by zero, a
    // result too large, a body without return, ...) come back as errors.
    virtual NumberResult evaluate(std::span<const Number> args) const = 0;

    NumberResult evaluate_stat(const Number& v) const { return evaluate(std::span(&v, 1)); }
    NumberResult evaluate_attr(const Number& base_cost, const Number& level) const
    {
        return evaluate_pair(base_cost, level);
    }

protected:
    CompiledFormula(std::string key, FormulaKind kind) : _key(std::move(key)), _kind(kind) { }

    // Two arguments without gathering them into an array first (the hot call of
    // the attribute cost rules); the default gathers them.
    virtual NumberResult evaluate_pair(const Number& a, const Number& b) const
    {
        const Number args[2] = {a, b};
        return evaluate(std::span<const Number>(args, 2));
    }

private:
    std::string _key;
    FormulaKind _kind;
};

using FormulaPtr = std::shared_ptr<const CompiledFormula>;

// Parameter names of a kind: {"v"} or {"base_cost", "level"}.
const std::vector<std::string>& formula_params(FormulaKind kind);

// Validation alone: fails with one of the four formula messages.
Status _sanitise_formula(std::string_view key, std::string_view text, const std::vector<std::string>& params);

// Validation, then compilation in the form the kind and the text choose.
Result<FormulaPtr> _compile_stat_formula(std::string_view key, std::string_view text);
Result<FormulaPtr> _compile_attr_formula(std::string_view key, std::string_view text);

}  // namespace zarn
