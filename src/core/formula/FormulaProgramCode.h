#pragma once
// The compiled form of a formula as data: a flat array of nodes with child indices
// into a shared list pool, plus constants and messages.

#include "formula/FormulaBuiltins.h"
#include "formula/Number.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

enum class Code : std::uint8_t {
    // expressions
    Constant,  // a = constant index
    Param,  // a = parameter slot
    Fail,  // a = message index: a value that is no number
    Binary,  // sub = operator, a = left, b = right
    Negate,  // a = operand
    Plus,
    Not,
    Compare,  // list = operands; ops = first operator index in the list pool, count - 1 of them
    And,  // list = operands
    Or,
    IfExp,  // a = test, b = value when true, c = value when false
    Call,  // sub = Builtin, list = arguments
    // statements
    Return,  // a = value
    If,  // a = test, list = body, b/c = else block first/count
    ExprStmt,  // a = value
    Pass,
};

enum class BinaryOp : std::uint8_t { Add, Sub, Mult, Div, FloorDiv, Mod, Pow };
enum class CompareOp : std::uint8_t { Eq, NotEq, Lt, LtE, Gt, GtE };

struct ProgramNode {
    Code code;
    std::uint8_t sub = 0;
    bool fast_int = false;  // evaluable on 64-bit integers, giving an integer
    bool fast_cond = false;  // its truth evaluable on 64-bit integers
    std::int32_t a = -1, b = -1, c = -1;
    std::uint32_t first = 0, count = 0;  // a run in the list pool
    std::int32_t ops = 0;  // Compare: operators in the list pool
};

struct ProgramCode {
    std::vector<ProgramNode> nodes;
    std::vector<std::int32_t> lists;
    std::vector<Number> constants;
    std::vector<std::string> messages;
    bool body = false;  // statements (root_first/root_count) or one expression (root)
    std::int32_t root = -1;
    std::uint32_t root_first = 0, root_count = 0;
    bool fast = false;  // the whole formula is eligible for the integer path
    std::size_t params = 0;
};

}  // namespace zarn
