/*
 * Evaluates a compiled formula stored as flat tables of nodes, constants, index lists and
 * messages, either as one expression or as a statement body. evaluate checks the argument count
 * first. When the program is flagged fast and every argument holds the 64-bit integer alternative,
 * it tries an overflow-checked int64 interpreter (fast_int, fast_cond, fast_exec). If that path
 * refuses a node, an overflow or a missing return, evaluate runs the general Number interpreter
 * (eval, exec, truth, compare_chain) from the start. Statement sequences and operand lists are
 * ranges (first, count) into m_code.lists, each entry a node index.
 */
#include "rules/FormulaProgram.h"

#include <limits>

namespace zarn {

namespace {

// Negating this value, taking its absolute value or dividing it by -1 overflows int64, so those
// cases leave the fast path.
constexpr std::int64_t SMALL_MIN = std::numeric_limits<std::int64_t>::min();

// Writes r and returns true only when the exact integer result fits in int64; false sends the
// caller to the general path, which also reports errors such as division by zero. Div always
// refuses because true division need not give an integer.
bool fast_binary(BinaryOp op, std::int64_t x, std::int64_t y, std::int64_t& r)
{
    switch (op) {
    case BinaryOp::Add: return !__builtin_add_overflow(x, y, &r);
    case BinaryOp::Sub: return !__builtin_sub_overflow(x, y, &r);
    case BinaryOp::Mult: return !__builtin_mul_overflow(x, y, &r);
    case BinaryOp::FloorDiv: {
        // A zero divisor is left to the general path to report; SMALL_MIN / -1 would overflow.
        if (y == 0 || (x == SMALL_MIN && y == -1))
            return false;
        std::int64_t q = x / y;
        // Rounds toward negative infinity instead of toward zero: for -7 // 2, C++ gives -3 with
        // remainder -1, the signs differ, so q becomes -4.
        if ((x % y != 0) && ((x < 0) != (y < 0)))
            --q;
        r = q;
        return true;
    }
    case BinaryOp::Mod: {
        if (y == 0)
            return false;
        // Any x mod -1 is 0; handling it here avoids evaluating SMALL_MIN % -1, which is undefined
        // in C++.
        if (y == -1) {
            r = 0;
            return true;
        }
        std::int64_t m = x % y;
        // Gives the result the sign of the divisor: -7 mod 2 gives m = -1, corrected to 1; 7 mod
        // -2 gives m = 1, corrected to -1.
        if (m != 0 && ((m < 0) != (y < 0)))
            m += y;
        r = m;
        return true;
    }
    case BinaryOp::Pow: {
        // A negative exponent gives a fraction, so only the general path handles it.
        if (y < 0)
            return false;
        std::int64_t result = 1, base = x;
        auto e = static_cast<std::uint64_t>(y);
        // Square-and-multiply over the exponent bits; for 3 ** 5 (binary 101) result goes 3, then
        // 243, while base goes 9, 81. The final squaring is skipped once no bits remain, so an
        // unused square cannot cause a false overflow.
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

bool fast_compare(CompareOp op, std::int64_t x, std::int64_t y)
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

// Maps a three-way result to the operator; an unordered result makes every operator false except
// NotEq.
bool compare_holds(CompareOp op, std::partial_ordering o)
{
    switch (op) {
    case CompareOp::Eq: return o == std::partial_ordering::equivalent;
    case CompareOp::NotEq: return o != std::partial_ordering::equivalent;
    case CompareOp::Lt: return o == std::partial_ordering::less;
    case CompareOp::LtE: return o == std::partial_ordering::less || o == std::partial_ordering::equivalent;
    case CompareOp::Gt: return o == std::partial_ordering::greater;
    case CompareOp::GtE: return o == std::partial_ordering::greater || o == std::partial_ordering::equivalent;
    }
    return false;
}

// Dispatches to the general Number arithmetic; an out-of-range operator value yields a failure
// rather than a value.
NumberResult apply_binary(BinaryOp op, const Number& x, const Number& y)
{
    switch (op) {
    case BinaryOp::Add: return add(x, y);
    case BinaryOp::Sub: return sub(x, y);
    case BinaryOp::Mult: return mul(x, y);
    case BinaryOp::Div: return true_div(x, y);
    case BinaryOp::FloorDiv: return floor_div(x, y);
    case BinaryOp::Mod: return mod(x, y);
    case BinaryOp::Pow: return power(x, y);
    }
    return NumberResult::failure("unknown operator");
}

} // namespace

FormulaProgram::FormulaProgram(std::string key, FormulaKind kind, ProgramCode code)
    : CompiledFormula(std::move(key), kind), m_code(std::move(code))
{
}

NumberResult FormulaProgram::evaluate(std::span<const Number> args) const
{
    // An arity mismatch fails before either path runs, so both interpreters may index args by
    // parameter number without checks.
    if (args.size() != m_code.params)
        return NumberResult::failure("formula expects " + std::to_string(m_code.params) + " argument(s), got " +
                                     std::to_string(args.size()));
    // The fast path needs every argument copied into a fixed stack buffer, so more than MAX_ARGS
    // arguments go straight to the general path.
    if (m_code.fast && args.size() <= MAX_ARGS) {
        std::int64_t small[MAX_ARGS];
        bool all_small = true;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const auto& s = args[i].storage();
            // Alternative 0 of the storage variant is read as int64; any other alternative
            // disables the fast path for this call.
            if (s.index() != 0) {
                all_small = false;
                break;
            }
            small[i] = std::get<0>(s);
        }
        if (all_small) {
            std::int64_t out = 0;
            if (!m_code.body) {
                if (fast_int(m_code.root, small, out))
                    return Number::integer(out);
            } else if (fast_exec(m_code.root_first, m_code.root_count, small, out) == 1) {
                return Number::integer(out);
            }
        }
    }
    if (!m_code.body)
        return eval(m_code.root, args.data());
    NumberResult out = Number();
    // Failed leaves the failure in out; Next means the body ran to its end without any Return.
    switch (exec(m_code.root_first, m_code.root_count, args.data(), out)) {
    case Flow::Returned:
    case Flow::Failed: return out;
    case Flow::Next: break;
    }
    return NumberResult::failure("formula ended without return");
}

// ---- general path

NumberResult FormulaProgram::truth(std::int32_t i, const Number* args, bool& value) const
{
    // value is set only when evaluation succeeds; on failure the caller must return r unchanged.
    auto r = eval(i, args);
    if (r.ok())
        value = !r->is_zero();
    return r;
}

// Evaluates a chain such as a < b < c: operands come from lists[first..first+count) and operators
// from lists starting at ops, one fewer than the operands. Each operand is evaluated once, left to
// right, and the first false link returns false without evaluating later operands.
NumberResult FormulaProgram::compare_chain(const ProgramNode& n, const Number* args) const
{
    auto left = eval(m_code.lists[n.first], args);
    if (!left.ok())
        return left;
    for (std::uint32_t k = 1; k < n.count; ++k) {
        auto right = eval(m_code.lists[n.first + k], args);
        if (!right.ok())
            return right;
        const auto op = static_cast<CompareOp>(m_code.lists[static_cast<std::size_t>(n.ops) + k - 1]);
        if (!compare_holds(op, compare(*left, *right)))
            return Number::truth(false);
        left = std::move(right);
    }
    return Number::truth(true);
}

// Recursive evaluation by node index, operands left to right; the first failure is returned as is
// and stops further evaluation.
NumberResult FormulaProgram::eval(std::int32_t i, const Number* args) const
{
    const ProgramNode& n = m_code.nodes[static_cast<std::size_t>(i)];
    switch (n.code) {
    case Code::Constant: return m_code.constants[static_cast<std::size_t>(n.a)];
    case Code::Param: return args[n.a];
    case Code::Fail: return NumberResult::failure(m_code.messages[static_cast<std::size_t>(n.a)]);
    case Code::Binary: {
        auto x = eval(n.a, args);
        if (!x.ok())
            return x;
        auto y = eval(n.b, args);
        if (!y.ok())
            return y;
        return apply_binary(static_cast<BinaryOp>(n.sub), *x, *y);
    }
    case Code::Negate: {
        auto x = eval(n.a, args);
        return x.ok() ? negate(*x) : x;
    }
    case Code::Plus: {
        auto x = eval(n.a, args);
        return x.ok() ? NumberResult(unary_plus(*x)) : x;
    }
    case Code::Not: {
        bool v = false;
        auto x = truth(n.a, args, v);
        return x.ok() ? NumberResult(Number::truth(!v)) : x;
    }
    case Code::Compare: return compare_chain(n, args);
    // Returns the operand that decided the result, not a boolean: 0 or 5 gives 5, 3 and 0 gives 0.
    // With no operands the result is a default Number.
    case Code::And:
    case Code::Or: {
        NumberResult last = Number();
        for (std::uint32_t k = 0; k < n.count; ++k) {
            last = eval(m_code.lists[n.first + k], args);
            if (!last.ok())
                return last;
            const bool zero = last->is_zero();
            if ((n.code == Code::And) == zero)
                return last;  // and: the first zero; or: the first non-zero
        }
        return last;
    }
    case Code::IfExp: {
        bool v = false;
        auto t = truth(n.a, args, v);
        if (!t.ok())
            return t;
        // Only the chosen branch is evaluated, so a failing node in the other branch has no
        // effect.
        return eval(v ? n.b : n.c, args);
    }
    case Code::Call: {
        Number values[MAX_ARGS];
        std::vector<Number> many;
        Number* slots = values;
        // Arguments go into the stack array up to MAX_ARGS and into a heap vector beyond that.
        if (n.count > MAX_ARGS) {
            many.resize(n.count);
            slots = many.data();
        }
        for (std::uint32_t k = 0; k < n.count; ++k) {
            auto r = eval(m_code.lists[n.first + k], args);
            if (!r.ok())
                return r;
            slots[k] = std::move(*r);
        }
        return call_builtin(static_cast<Builtin>(n.sub), std::span<const Number>(slots, n.count));
    }
    default: break;
    }
    // Statement nodes such as Return or If reach here and fail when used where a value is needed.
    return NumberResult::failure("statement used as a value");
}

// Runs a statement list in order; an If recurses into its then-list (first, count) or else-list
// (b, c), and Returned or Failed stops every enclosing list at once, while Next continues after
// the If.
FormulaProgram::Flow FormulaProgram::exec(std::uint32_t first, std::uint32_t count, const Number* args,
                                          NumberResult& out) const
{
    for (std::uint32_t k = 0; k < count; ++k) {
        const ProgramNode& n = m_code.nodes[static_cast<std::size_t>(m_code.lists[first + k])];
        switch (n.code) {
        case Code::Return:
            out = eval(n.a, args);
            return out.ok() ? Flow::Returned : Flow::Failed;
        case Code::ExprStmt: {
            auto r = eval(n.a, args);
            if (!r.ok()) {
                out = std::move(r);
                return Flow::Failed;
            }
            break;
        }
        case Code::If: {
            bool v = false;
            auto t = truth(n.a, args, v);
            if (!t.ok()) {
                out = std::move(t);
                return Flow::Failed;
            }
            const Flow f = v ? exec(n.first, n.count, args, out)
                             : exec(static_cast<std::uint32_t>(n.b), static_cast<std::uint32_t>(n.c), args, out);
            if (f != Flow::Next)
                return f;
            break;
        }
        // Pass and any other non-statement code leave control at the next statement.
        default: break;  // Pass
        }
    }
    return Flow::Next;
}

// ---- 64-bit integer path: false means "take the general path"

bool FormulaProgram::fast_int(std::int32_t i, const std::int64_t* args, std::int64_t& out) const
{
    const ProgramNode& n = m_code.nodes[static_cast<std::size_t>(i)];
    switch (n.code) {
    case Code::Constant: out = m_code.constants[static_cast<std::size_t>(n.a)].as_int64(); return true;
    case Code::Param: out = args[n.a]; return true;
    case Code::Binary: {
        std::int64_t x = 0, y = 0;
        return fast_int(n.a, args, x) && fast_int(n.b, args, y) &&
               fast_binary(static_cast<BinaryOp>(n.sub), x, y, out);
    }
    case Code::Negate: {
        std::int64_t x = 0;
        if (!fast_int(n.a, args, x) || x == SMALL_MIN)
            return false;
        out = -x;
        return true;
    }
    case Code::Plus: return fast_int(n.a, args, out);
    case Code::And:
    case Code::Or:
        for (std::uint32_t k = 0; k < n.count; ++k) {
            if (!fast_int(m_code.lists[n.first + k], args, out))
                return false;
            if ((n.code == Code::And) == (out == 0))
                return true;
        }
        return true;
    case Code::IfExp: {
        bool v = false;
        return fast_cond(n.a, args, v) && fast_int(v ? n.b : n.c, args, out);
    }
    case Code::Call: {
        const auto b = static_cast<Builtin>(n.sub);
        std::int64_t x = 0;
        // Min and max here need at least two arguments; on ties the earlier value is kept.
        if (b == Builtin::Max || b == Builtin::Min) {
            if (n.count < 2 || !fast_int(m_code.lists[n.first], args, out))
                return false;
            for (std::uint32_t k = 1; k < n.count; ++k) {
                if (!fast_int(m_code.lists[n.first + k], args, x))
                    return false;
                if (b == Builtin::Max ? x > out : x < out)
                    out = x;
            }
            return true;
        }
        if (n.count != 1 || !fast_int(m_code.lists[n.first], args, x))
            return false;
        if (b == Builtin::Abs) {
            if (x == SMALL_MIN)
                return false;
            out = x < 0 ? -x : x;
            return true;
        }
        // int and round of an integer are the integer itself; any other one-argument builtin is
        // refused.
        out = x;  // int(x), round(x)
        return b == Builtin::Int || b == Builtin::Round;
    }
    default: return false;
    }
}

// Computes truth directly, so comparison and logic nodes work on the fast path without producing
// an integer. The default case accepts only nodes flagged fast_int and treats nonzero as true.
bool FormulaProgram::fast_cond(std::int32_t i, const std::int64_t* args, bool& out) const
{
    const ProgramNode& n = m_code.nodes[static_cast<std::size_t>(i)];
    switch (n.code) {
    case Code::Constant:
        out = !m_code.constants[static_cast<std::size_t>(n.a)].is_zero();
        return true;
    case Code::Compare: {
        std::int64_t left = 0, right = 0;
        if (!fast_int(m_code.lists[n.first], args, left))
            return false;
        for (std::uint32_t k = 1; k < n.count; ++k) {
            if (!fast_int(m_code.lists[n.first + k], args, right))
                return false;
            const auto op = static_cast<CompareOp>(m_code.lists[static_cast<std::size_t>(n.ops) + k - 1]);
            if (!fast_compare(op, left, right)) {
                out = false;
                return true;
            }
            left = right;
        }
        out = true;
        return true;
    }
    case Code::Not:
        if (!fast_cond(n.a, args, out))
            return false;
        out = !out;
        return true;
    case Code::And:
    case Code::Or:
        for (std::uint32_t k = 0; k < n.count; ++k) {
            if (!fast_cond(m_code.lists[n.first + k], args, out))
                return false;
            // And stops at the first false operand, Or at the first true one; out then holds the
            // deciding truth value.
            if ((n.code == Code::And) != out)
                return true;
        }
        return true;
    default: {
        std::int64_t v = 0;
        if (!n.fast_int || !fast_int(i, args, v))
            return false;
        out = v != 0;
        return true;
    }
    }
}

// Returns 1 when a Return produced out, 0 when the list ends without returning, and -1 to abandon
// the fast path.
int FormulaProgram::fast_exec(std::uint32_t first, std::uint32_t count, const std::int64_t* args,
                              std::int64_t& out) const
{
    for (std::uint32_t k = 0; k < count; ++k) {
        const ProgramNode& n = m_code.nodes[static_cast<std::size_t>(m_code.lists[first + k])];
        switch (n.code) {
        case Code::Return: return fast_int(n.a, args, out) ? 1 : -1;
        case Code::ExprStmt: {
            std::int64_t ignored = 0;
            bool c = false;
            const ProgramNode& e = m_code.nodes[static_cast<std::size_t>(n.a)];
            // The value is discarded; the statement is run only to confirm that the fast path can
            // evaluate it, with nodes not flagged fast_int tried as conditions.
            if (e.fast_int ? !fast_int(n.a, args, ignored) : !fast_cond(n.a, args, c))
                return -1;
            break;
        }
        case Code::If: {
            bool v = false;
            if (!fast_cond(n.a, args, v))
                return -1;
            const int f = v ? fast_exec(n.first, n.count, args, out)
                            : fast_exec(static_cast<std::uint32_t>(n.b), static_cast<std::uint32_t>(n.c), args, out);
            // Both a completed return (1) and a refusal (-1) propagate out of every enclosing
            // list.
            if (f != 0)
                return f;
            break;
        }
        default: break;
        }
    }
    return 0;
}

} // namespace zarn
