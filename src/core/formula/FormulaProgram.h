#pragma once
// A compiled formula, built once and evaluated any number of times. Formulas that
// only touch 64-bit integers run on an allocation-free integer path; anything else
// (fractions, overflow, errors) falls back to the general path, which gives the
// same result.

#include "formula/Formula.h"
#include "formula/FormulaIntegerCode.h"
#include "formula/FormulaProgramCode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zarn {

class FormulaProgram final : public CompiledFormula {
public:
    FormulaProgram(std::string key, FormulaKind kind, ProgramCode code);

    NumberResult evaluate(std::span<const Number> args) const override;

protected:
    NumberResult evaluate_pair(const Number& a, const Number& b) const override;

private:
    enum class Flow { Next, Returned, Failed };
    static constexpr int MAX_ARGS = 8;

    NumberResult eval(std::int32_t i, const Number* args) const;
    Flow exec(std::uint32_t first, std::uint32_t count, const Number* args, NumberResult& out) const;
    NumberResult compare_chain(const ProgramNode& n, const Number* args) const;
    NumberResult truth(std::int32_t i, const Number* args, bool& value) const;

    // Kept out of line so that the integer path stays a small function.
    [[gnu::noinline]] NumberResult general(const Number* args) const;
    [[gnu::noinline]] NumberResult general_pair(const Number& a, const Number& b) const;
    [[gnu::noinline]] NumberResult wrong_count(std::size_t given) const;

    ProgramCode _code;
    std::optional<FormulaIntegerCode> _integer;
};

}  // namespace zarn
