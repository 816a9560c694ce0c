/*
 * Compiles the fast path of a program into a flat list of stack-machine instructions over 64-bit
 * integers, and runs that list. build walks the ProgramCode nodes through Generator, which tracks
 * stack depth, fuses a pushed constant or parameter into the operation that consumes it, and
 * patches jump targets through land. An unhandled node or a stack deeper than MAX_STACK throws
 * TooDeep, and build then returns nothing. run dispatches through a label table and returns false
 * on overflow, a zero divisor, a negative exponent, true division, or reaching End.
 */
#include "formula/FormulaIntegerCode.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace zarn {

namespace {

using Op = FormulaIntegerCode::Op;
using Instr = FormulaIntegerCode::Instr;

// The only int64 value whose negation overflows; negate and absolute test for it, and FloorDiv
// tests it with a divisor of -1.
constexpr std::int64_t SMALL_MIN = std::numeric_limits<std::int64_t>::min();

// Thrown both for a stack deeper than MAX_STACK and for a node kind the generator does not handle;
// build turns either case into nullopt.
struct TooDeep { };

class Generator {
public:
    explicit Generator(const ProgramCode& code) : _c(code) { }

    // out is the instruction list being built. max_depth is the deepest stack seen, checked on
    // each emit against MAX_STACK, the size of run's stack array.
    std::vector<Instr> out;
    int max_depth = 0;

    const ProgramNode& node(std::int32_t i) const { return _c.nodes[static_cast<std::size_t>(i)]; }
    std::int32_t list(std::uint32_t first, std::uint32_t k) const { return _c.lists[first + k]; }

    // Appends one instruction and applies depth_change, its net effect on the stack: +1 for a
    // push, -1 for a binary operation. The returned index lets land patch a jump later.
    std::size_t emit(
        Op op, int depth_change, std::int32_t arg = 0, std::uint8_t sub = 0, std::int64_t value = 0)
    {
        out.push_back({op, sub, 0, arg, value});
        _depth += depth_change;
        max_depth = std::max(max_depth, _depth);
        if (max_depth > FormulaIntegerCode::MAX_STACK)
            throw TooDeep{};
        return out.size() - 1;
    }
    // Points the jump at the next instruction to be emitted and records that position in _label.
    // Control can now reach that point from two places, so fusable must not merge it with the
    // instructions before it.
    void land(std::size_t jump)
    {
        out[jump].arg = static_cast<std::int32_t>(out.size());
        _label = out.size();
    }

    // The k-th last instruction, when what follows may absorb it (no jump lands
    // after it).
    Instr* fusable(std::size_t k = 1)
    {
        if (out.size() < k || (_label != static_cast<std::size_t>(-1) && _label > out.size() - k))
            return nullptr;
        return &out[out.size() - k];
    }

    // A two-operand operation, fused with a constant or parameter right operand, and
    // a parameter left operand too when there is one.
    void operation(Op plain, Op with_imm, Op with_param, Op param_with_imm, std::uint8_t sub)
    {
        // Rewrites the operand instructions instead of emitting plain. Param a, Push 6 becomes
        // ParamBinaryImm(a, 6) or ParamCompareImm, and for arithmetic only, Param a, Param b
        // becomes ParamBinaryParam with a in slot; both push one result. A lone trailing Push or
        // Param becomes the with_imm or with_param form acting on the value below. Each fusion
        // removes one stack value, hence _depth -= 1.
        Instr* last = fusable();
        if (last && last->op == Op::Push) {
            const std::int64_t imm = last->value;
            Instr* before = fusable(2);
            if (before && before->op == Op::Param && param_with_imm != Op::End) {
                *before = {param_with_imm, sub, 0, before->arg, imm};
                out.pop_back();
                _depth -= 1;
                return;
            }
            *last = {with_imm, sub, 0, 0, imm};
            _depth -= 1;
            return;
        }
        if (last && last->op == Op::Param) {
            Instr* before = fusable(2);
            if (before && before->op == Op::Param && with_param == Op::BinaryParam) {
                *before = {Op::ParamBinaryParam, sub, static_cast<std::uint8_t>(before->arg), last->arg, 0};
                out.pop_back();
                _depth -= 1;
                return;
            }
            *last = {with_param, sub, 0, last->arg, 0};
            _depth -= 1;
            return;
        }
        emit(plain, -1, 0, sub);
    }

    std::size_t jump_if_false()
    {
        // A comparison with an immediate that was just emitted absorbs the jump, so 'if x < 5'
        // costs one instruction. The ParamCompareImm form copies its parameter index into slot
        // first, because land will overwrite arg with the jump target.
        Instr* last = fusable();
        if (last && last->op == Op::CompareImm) {
            last->op = Op::CompareImmJumpIfFalse;
            _depth -= 1;
            return out.size() - 1;
        }
        if (last && last->op == Op::ParamCompareImm) {
            last->op = Op::ParamCompareImmJumpIfFalse;
            last->slot = static_cast<std::uint8_t>(last->arg);
            _depth -= 1;
            return out.size() - 1;
        }
        return emit(Op::JumpIfFalse, -1);
    }

    // Pushes the node's integer value.
    void value(std::int32_t i)
    {
        const ProgramNode& n = node(i);
        switch (n.code) {
        case Code::Constant:
            emit(Op::Push, 1, 0, 0, _c.constants[static_cast<std::size_t>(n.a)].as_int64());
            return;
        case Code::Param: emit(Op::Param, 1, n.a); return;
        case Code::Binary: {
            // 6 + x and 2 * x are run as x + 6 and x * 2, so the constant fuses in;
            // on integers the order changes nothing.
            const auto op = static_cast<BinaryOp>(n.sub);
            const bool swap = (op == BinaryOp::Add || op == BinaryOp::Mult)
                && node(n.a).code == Code::Constant && node(n.b).code != Code::Constant;
            // For example, '6 + x' with x a parameter emits Param x, Push 6, which operation fuses
            // into ParamBinaryImm(x, 6).
            value(swap ? n.b : n.a);
            value(swap ? n.a : n.b);
            operation(Op::Binary, Op::BinaryImm, Op::BinaryParam, Op::ParamBinaryImm, n.sub);
            return;
        }
        case Code::Negate:
            value(n.a);
            emit(Op::Negate, 0);
            return;
        case Code::Plus: value(n.a); return;
        case Code::And:
        case Code::Or: short_circuit(n, &Generator::value); return;
        case Code::IfExp: {
            condition(n.a);
            const auto to_else = jump_if_false();
            value(n.b);
            const auto to_end = emit(Op::Jump, -1);  // the other branch pushes the same slot
            land(to_else);
            value(n.c);
            land(to_end);
            return;
        }
        case Code::Call: {
            for (std::uint32_t k = 0; k < n.count; ++k)
                value(list(n.first, k));
            const auto b = static_cast<Builtin>(n.sub);
            // Arguments are pushed left to right. Max and Min replace count values with one, a
            // depth change of 1 - count, and put count in arg so run knows how many values to
            // scan.
            if (b == Builtin::Max || b == Builtin::Min)
                emit(b == Builtin::Max ? Op::Max : Op::Min, 1 - static_cast<int>(n.count),
                    static_cast<std::int32_t>(n.count));
            else if (b == Builtin::Abs)
                emit(Op::Abs, 0);
            return;  // int(x) and round(x) of an integer are x
        }
        // Any other node code abandons the whole build through TooDeep, just as an overflowing
        // stack does.
        default: throw TooDeep{};
        }
    }

    // Pushes a value whose truth (non-zero) is the node's truth.
    void condition(std::int32_t i)
    {
        const ProgramNode& n = node(i);
        switch (n.code) {
        case Code::Constant:
            // A constant condition is folded to 0 or 1 at build time using is_zero.
            emit(Op::Push, 1, 0, 0, _c.constants[static_cast<std::size_t>(n.a)].is_zero() ? 0 : 1);
            return;
        case Code::Compare: {
            // For 'a < b < c' this emits a, b, CompareKeep(Lt), c, then the fused or plain last
            // Compare. A false CompareKeep jumps to a Push 0, and the Jump before it lets the true
            // path skip it, so both paths leave one value.
            std::vector<std::size_t> to_false;
            value(list(n.first, 0));
            for (std::uint32_t k = 1; k < n.count; ++k) {
                value(list(n.first, k));
                // Operator k-1 sits between operands k-1 and k.
                const auto op = static_cast<std::uint8_t>(_c.lists[static_cast<std::size_t>(n.ops) + k - 1]);
                if (k + 1 < n.count)
                    to_false.push_back(emit(Op::CompareKeep, -1, 0, op));
                else
                    operation(Op::Compare, Op::CompareImm, Op::CompareParam, Op::ParamCompareImm, op);
            }
            if (!to_false.empty()) {
                const auto to_end = emit(Op::Jump, -1);
                for (auto j : to_false)
                    land(j);
                emit(Op::Push, 1, 0, 0, 0);
                land(to_end);
            }
            return;
        }
        case Code::Not:
            condition(n.a);
            emit(Op::Not, 0);
            return;
        case Code::And:
        case Code::Or: short_circuit(n, &Generator::condition); return;
        default:
            // Any other node is a condition only when marked fast_int; its integer value is then
            // the truth value, with non-zero meaning true.
            if (!n.fast_int)
                throw TooDeep{};
            value(i);
            return;
        }
    }

    // a and b and c: stop at the first zero (or: non-zero) operand, keeping it.
    void short_circuit(const ProgramNode& n, void (Generator::*operand)(std::int32_t))
    {
        // Every operand except the last is followed by a keep-jump. A zero (for and) or non-zero
        // (for or) stays on the stack as the result and jumps to the end; otherwise it is popped
        // and the next operand runs. The -1 on each jump accounts for that pop on fall-through.
        std::vector<std::size_t> to_end;
        for (std::uint32_t k = 0; k < n.count; ++k) {
            (this->*operand)(list(n.first, k));
            if (k + 1 < n.count)
                to_end.push_back(emit(n.code == Code::And ? Op::JumpIfZeroKeep : Op::JumpIfNonZeroKeep, -1));
        }
        for (auto j : to_end)
            land(j);
    }

    void statements(std::uint32_t first, std::uint32_t count)
    {
        // Return pops its value as run's result, and an expression statement is evaluated and
        // popped. If emits the then-block, a Jump over the else-block, and the else-block taken
        // from lists starting at b with c entries. Every other code, Pass included, emits nothing.
        for (std::uint32_t k = 0; k < count; ++k) {
            const ProgramNode& n = node(list(first, k));
            switch (n.code) {
            case Code::Return:
                value(n.a);
                emit(Op::Return, -1);
                break;
            case Code::ExprStmt:
                if (node(n.a).fast_int)
                    value(n.a);
                else
                    condition(n.a);
                emit(Op::Pop, -1);
                break;
            case Code::If: {
                condition(n.a);
                const auto to_else = jump_if_false();
                statements(n.first, n.count);
                // The depth change is 0 because a statement block leaves the stack as it found it.
                const auto to_end = emit(Op::Jump, 0);
                land(to_else);
                statements(static_cast<std::uint32_t>(n.b), static_cast<std::uint32_t>(n.c));
                land(to_end);
                break;
            }
            default: break;  // Pass
            }
        }
    }

private:
    const ProgramCode& _c;
    int _depth = 0;
    // Starts at the largest size_t, so fusable sees no jump target until the first land.
    std::size_t _label = static_cast<std::size_t>(-1);  // where the last jump lands
};

// Returns false instead of a result for overflow, a zero divisor, a negative exponent, and every
// true division.
[[gnu::always_inline]] inline bool binary(BinaryOp op, std::int64_t x, std::int64_t y, std::int64_t& r)
{
    switch (op) {
    case BinaryOp::Add: return !__builtin_add_overflow(x, y, &r);
    case BinaryOp::Sub: return !__builtin_sub_overflow(x, y, &r);
    case BinaryOp::Mult: return !__builtin_mul_overflow(x, y, &r);
    case BinaryOp::FloorDiv: {
        if (y == 0 || (x == SMALL_MIN && y == -1))
            return false;
        // C++ division truncates toward zero. When the remainder is non-zero and the signs differ,
        // the quotient is lowered by one: -7 // 2 gives -3 in C++, corrected to -4.
        std::int64_t q = x / y;
        if ((x % y != 0) && ((x < 0) != (y < 0)))
            --q;
        r = q;
        return true;
    }
    case BinaryOp::Mod: {
        if (y == 0)
            return false;
        // A divisor of -1 is answered directly, because x % -1 overflows in C++ when x is
        // SMALL_MIN.
        if (y == -1) {
            r = 0;
            return true;
        }
        // The remainder takes the divisor's sign: -7 % 3 is -1 in C++, and adding 3 gives 2.
        std::int64_t m = x % y;
        if (m != 0 && ((m < 0) != (y < 0)))
            m += y;
        r = m;
        return true;
    }
    case BinaryOp::Pow: {
        if (y < 0)
            return false;
        // Multiplies by squaring over the exponent's bits, checking each multiply for overflow.
        // For 3 ** 5 (binary 101): result becomes 3, base squares to 9 and then 81, and result
        // becomes 243. base is not squared after the last bit, so a large base with a small
        // exponent does not fail for nothing.
        std::int64_t result = 1, base = x;
        auto e = static_cast<std::uint64_t>(y);
        while (true) {
            if ((e & 1u) && __builtin_mul_overflow(result, base, &result))
                return false;
            e >>= 1;
            if (e == 0)
                break;
            if (__builtin_mul_overflow(base, base, &base))
                return false;
        }
        r = result;
        return true;
    }
    case BinaryOp::Div: return false;
    }
    return false;
}

[[gnu::always_inline]] inline bool holds(CompareOp op, std::int64_t x, std::int64_t y)
{
    switch (op) {
    case CompareOp::Eq: return x == y;
    case CompareOp::NotEq: return x != y;
    case CompareOp::Lt: return x < y;
    case CompareOp::LtE: return x <= y;
    case CompareOp::Gt: return x > y;
    case CompareOp::GtE: return x >= y;
    }
    return false;
}

}  // namespace

std::optional<FormulaIntegerCode> FormulaIntegerCode::build(const ProgramCode& code)
{
    // A body ends with End, so running past the last statement without a Return makes run return
    // false. A single expression is followed directly by Return.
    if (!code.fast)
        return std::nullopt;
    Generator g(code);
    try {
        if (code.body) {
            g.statements(code.root_first, code.root_count);
            g.emit(Op::End, 0);
        } else {
            g.value(code.root);
            g.emit(Op::Return, -1);
        }
    } catch (const TooDeep&) {
        return std::nullopt;
    }
    FormulaIntegerCode result;
    result._code = std::move(g.out);
    return result;
}

// Dispatch jumps straight from one instruction's code to the next one's (a label
// table indexed by the operation), which keeps the hot loop short.
bool FormulaIntegerCode::run(const std::int64_t* args, std::int64_t& out) const
{
    static const void* const LABELS[] = {
        &&push,
        &&param,
        &&binary_op,
        &&negate,
        &&absolute,
        &&max,
        &&min,
        &&compare,
        &&compare_keep,
        &&not_op,
        &&jump,
        &&jump_if_false,
        &&jump_if_zero_keep,
        &&jump_if_nonzero_keep,
        &&pop,
        &&ret,
        &&end,
        &&binary_imm,
        &&binary_param,
        &&compare_imm,
        &&compare_param,
        &&param_binary_imm,
        &&param_compare_imm,
        &&compare_imm_jump_if_false,
        &&param_compare_imm_jump_if_false,
        &&param_binary_param,
    };
    // The table needs one label per Op, in enum order; the assert checks only its length.
    static_assert(std::size(LABELS) == static_cast<std::size_t>(Op::ParamBinaryParam) + 1);

    // build's check of max_depth against MAX_STACK is what keeps sp within this array. args must
    // hold every parameter index the code reads.
    std::int64_t stack[MAX_STACK];
    int sp = 0;  // next free slot
    const Instr* const code = _code.data();
    const Instr* in = code;
    // Dispatch reads the op at in, so every handler advances or jumps in before goto *next().
    const auto next = [&]() { return LABELS[static_cast<std::size_t>(in->op)]; };
    const auto jump_to = [&](std::int32_t target) { in = code + target; };

    goto* next();
push:
    stack[sp++] = in->value;
    ++in;
    goto* next();
param:
    stack[sp++] = args[in->arg];
    ++in;
    goto* next();
binary_op:
    --sp;
    if (!binary(static_cast<BinaryOp>(in->sub), stack[sp - 1], stack[sp], stack[sp - 1]))
        return false;
    ++in;
    goto* next();
binary_imm:
    if (!binary(static_cast<BinaryOp>(in->sub), stack[sp - 1], in->value, stack[sp - 1]))
        return false;
    ++in;
    goto* next();
binary_param:
    if (!binary(static_cast<BinaryOp>(in->sub), stack[sp - 1], args[in->arg], stack[sp - 1]))
        return false;
    ++in;
    goto* next();
param_binary_imm:
    // Consumes no stack operands, so the result is written to the free slot stack[sp] and the
    // stack then grows.
    if (!binary(static_cast<BinaryOp>(in->sub), args[in->arg], in->value, stack[sp]))
        return false;
    ++sp;
    ++in;
    goto* next();
param_binary_param:
    // slot holds the left parameter index and arg the right one.
    if (!binary(static_cast<BinaryOp>(in->sub), args[in->slot], args[in->arg], stack[sp]))
        return false;
    ++sp;
    ++in;
    goto* next();
negate:
    if (stack[sp - 1] == SMALL_MIN)
        return false;
    stack[sp - 1] = -stack[sp - 1];
    ++in;
    goto* next();
absolute:
    if (stack[sp - 1] == SMALL_MIN)
        return false;
    stack[sp - 1] = stack[sp - 1] < 0 ? -stack[sp - 1] : stack[sp - 1];
    ++in;
    goto* next();
max:
min : {
    // The first of equal values wins.
    const int base = sp - in->arg;
    std::int64_t best = stack[base];
    for (int k = base + 1; k < sp; ++k)
        if (in->op == Op::Max ? stack[k] > best : stack[k] < best)
            best = stack[k];
    sp = base + 1;
    stack[base] = best;
    ++in;
    goto* next();
}
compare:
    --sp;
    stack[sp - 1] = holds(static_cast<CompareOp>(in->sub), stack[sp - 1], stack[sp]) ? 1 : 0;
    ++in;
    goto* next();
compare_imm:
    stack[sp - 1] = holds(static_cast<CompareOp>(in->sub), stack[sp - 1], in->value) ? 1 : 0;
    ++in;
    goto* next();
compare_param:
    stack[sp - 1] = holds(static_cast<CompareOp>(in->sub), stack[sp - 1], args[in->arg]) ? 1 : 0;
    ++in;
    goto* next();
param_compare_imm:
    stack[sp++] = holds(static_cast<CompareOp>(in->sub), args[in->arg], in->value) ? 1 : 0;
    ++in;
    goto* next();
compare_keep:
    // Middle of a chain: the right operand stays for the next comparison.
    if (!holds(static_cast<CompareOp>(in->sub), stack[sp - 2], stack[sp - 1])) {
        sp -= 2;
        jump_to(in->arg);
    } else {
        stack[sp - 2] = stack[sp - 1];
        --sp;
        ++in;
    }
    goto* next();
compare_imm_jump_if_false:
    // The fused forms pop or read the compared value and branch without pushing a truth value.
    if (!holds(static_cast<CompareOp>(in->sub), stack[--sp], in->value))
        jump_to(in->arg);
    else
        ++in;
    goto* next();
param_compare_imm_jump_if_false:
    // Reads the parameter index from slot, because arg holds the jump target.
    if (!holds(static_cast<CompareOp>(in->sub), args[in->slot], in->value))
        jump_to(in->arg);
    else
        ++in;
    goto* next();
not_op:
    stack[sp - 1] = stack[sp - 1] == 0 ? 1 : 0;
    ++in;
    goto* next();
jump:
    jump_to(in->arg);
    goto* next();
jump_if_false:
    if (stack[--sp] == 0)
        jump_to(in->arg);
    else
        ++in;
    goto* next();
jump_if_zero_keep:
    // When jumping, the zero stays as the result of the and; when falling through, it is popped
    // before the next operand.
    if (stack[sp - 1] == 0) {
        jump_to(in->arg);
    } else {
        --sp;
        ++in;
    }
    goto* next();
jump_if_nonzero_keep:
    if (stack[sp - 1] != 0) {
        jump_to(in->arg);
    } else {
        --sp;
        ++in;
    }
    goto* next();
pop:
    --sp;
    ++in;
    goto* next();
ret:
    // The result is the top of the stack; anything below it is left behind.
    out = stack[sp - 1];
    return true;
end:
    // Reaching End means the body finished without a Return, which counts as failure.
    return false;
}

}  // namespace zarn
