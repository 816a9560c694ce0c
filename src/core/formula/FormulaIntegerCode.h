#pragma once
// The integer path of a compiled formula: a short stack-machine program over 64-bit
// integers, run without allocation or recursion. It exists only for formulas whose
// result is an integer whenever their arguments are; it gives up (and the general
// path takes over) on overflow, division by zero or a formula ending without return.

#include "formula/FormulaProgramCode.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zarn {

class FormulaIntegerCode {
public:
    // Null when the formula is not fit for the integer path.
    static std::optional<FormulaIntegerCode> build(const ProgramCode& code);

    // False means "no answer here": evaluate on the general path.
    bool run(const std::int64_t* args, std::int64_t& out) const;

    enum class Op : std::uint8_t {
        Push,
        Param,
        Binary,
        Negate,
        Abs,
        Max,
        Min,
        Compare,
        CompareKeep,
        Not,
        Jump,
        JumpIfFalse,
        JumpIfZeroKeep,
        JumpIfNonZeroKeep,
        Pop,
        Return,
        End,
        // fused forms: the right operand is a constant (Imm) or a parameter
        BinaryImm,
        BinaryParam,
        CompareImm,
        CompareParam,
        ParamBinaryImm,
        ParamCompareImm,  // arg = parameter slot, value = constant
        CompareImmJumpIfFalse,  // value = constant, arg = target
        ParamCompareImmJumpIfFalse,  // value = constant, slot = parameter, arg = target
        ParamBinaryParam,  // slot = left parameter, arg = right parameter
    };
    struct Instr {
        Op op;
        std::uint8_t sub = 0;  // BinaryOp or CompareOp
        std::uint8_t slot = 0;  // a second parameter slot
        std::int32_t arg = 0;  // parameter slot, jump target or argument count
        std::int64_t value = 0;  // Push
    };
    static constexpr int MAX_STACK = 32;

private:
    std::vector<Instr> _code;
};

}  // namespace zarn
