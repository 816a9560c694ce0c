#pragma once
// The compiled form of a formula: a flat array of nodes with child indices, built
// once and then evaluated any number of times. A second, allocation-free path
// evaluates formulas that only touch 64-bit integers; anything else (fractions,
// overflow, errors) falls back to the general path, which gives the same result.

#include "rules/Formula.h"
#include "rules/FormulaBuiltins.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

enum class Code : std::uint8_t {
    // expressions
    Constant,  // a = constant index
    Param,     // a = parameter slot
    Fail,      // a = message index: a value that is no number
    Binary,    // sub = operator, a = left, b = right
    Negate,    // a = operand
    Plus,
    Not,
    Compare,   // list = operands; ops = first operator index in the list pool, count - 1 of them
    And,       // list = operands
    Or,
    IfExp,     // a = test, b = value when true, c = value when false
    Call,      // sub = Builtin, list = arguments
    // statements
    Return,    // a = value
    If,        // a = test, list = body, b/c = else block first/count
    ExprStmt,  // a = value
    Pass,
};

enum class BinaryOp : std::uint8_t { Add, Sub, Mult, Div, FloorDiv, Mod, Pow };
enum class CompareOp : std::uint8_t { Eq, NotEq, Lt, LtE, Gt, GtE };

struct ProgramNode {
    Code code;
    std::uint8_t sub = 0;
    bool fast_int = false;   // evaluable on 64-bit integers, giving an integer
    bool fast_cond = false;  // its truth evaluable on 64-bit integers
    std::int32_t a = -1, b = -1, c = -1;
    std::uint32_t first = 0, count = 0;  // a run in the list pool
    std::int32_t ops = 0;                // Compare: operators in the list pool
};

struct ProgramCode {
    std::vector<ProgramNode> nodes;
    std::vector<std::int32_t> lists;
    std::vector<Number> constants;
    std::vector<std::string> messages;
    bool body = false;          // statements (root_first/root_count) or one expression (root)
    std::int32_t root = -1;
    std::uint32_t root_first = 0, root_count = 0;
    bool fast = false;          // the whole formula is eligible for the integer path
    std::size_t params = 0;
};

class FormulaProgram final : public CompiledFormula {
public:
    FormulaProgram(std::string key, FormulaKind kind, ProgramCode code);

    NumberResult evaluate(std::span<const Number> args) const override;

private:
    enum class Flow { Next, Returned, Failed };
    static constexpr int MAX_ARGS = 8;

    NumberResult eval(std::int32_t i, const Number* args) const;
    Flow exec(std::uint32_t first, std::uint32_t count, const Number* args, NumberResult& out) const;
    NumberResult compare_chain(const ProgramNode& n, const Number* args) const;
    NumberResult truth(std::int32_t i, const Number* args, bool& value) const;

    bool fast_int(std::int32_t i, const std::int64_t* args, std::int64_t& out) const;
    bool fast_cond(std::int32_t i, const std::int64_t* args, bool& out) const;
    int fast_exec(std::uint32_t first, std::uint32_t count, const std::int64_t* args, std::int64_t& out) const;

    ProgramCode m_code;
};

} // namespace zarn
