/*
 * Evaluates a compiled formula by walking the flat node array of its ProgramCode. evaluate and
 * evaluate_pair first check the argument count, then try the optional integer code when every
 * argument holds an int64. If that code declines, the general path runs eval for a single
 * expression or exec for a body of statements. eval recurses over expression nodes and stops at
 * the first failed result. exec walks a run of statement indices in the list pool and reports
 * through Flow whether control ran on, returned or failed.
 */
#include "formula/FormulaProgram.h"

#include <limits>

namespace zarn {

namespace {

// Maps a three-way comparison result onto one operator. An unordered result satisfies only NotEq.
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

// Dispatches to the Number arithmetic. Any failure it reports is passed back unchanged.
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

}  // namespace

FormulaProgram::FormulaProgram(std::string key, FormulaKind kind, ProgramCode code)
    : CompiledFormula(std::move(key), kind),
      _code(std::move(code)),
      _integer(FormulaIntegerCode::build(_code))
{
}

NumberResult FormulaProgram::evaluate(std::span<const Number> args) const
{
    if (args.size() != _code.params)
        return wrong_count(args.size());
    // The stack buffer holds at most MAX_ARGS values, so longer argument lists skip the integer
    // path.
    if (_integer && args.size() <= MAX_ARGS) {
        std::int64_t small[MAX_ARGS];
        std::size_t i = 0;
        // Stops at the first argument whose storage is not alternative 0, the int64 form. i then
        // falls short of args.size() and the general path takes over.
        for (; i < args.size(); ++i) {
            const auto* v = std::get_if<0>(&args[i].storage());
            if (!v)
                break;
            small[i] = *v;
        }
        std::int64_t out = 0;
        // When run returns false the integer code could not give the result. The general path then
        // recomputes it from the original arguments.
        if (i == args.size() && _integer->run(small, out))
            return Number::integer(out);
    }
    return general(args.data());
}

NumberResult FormulaProgram::evaluate_pair(const Number& a, const Number& b) const
{
    // Only two-parameter formulas use this shortcut. Any other count goes to the base class
    // implementation, whatever the arguments are.
    if (_code.params != 2)
        return CompiledFormula::evaluate_pair(a, b);
    const auto* x = std::get_if<0>(&a.storage());
    const auto* y = std::get_if<0>(&b.storage());
    if (_integer && x && y) {
        const std::int64_t small[2] = {*x, *y};
        std::int64_t out = 0;
        if (_integer->run(small, out))
            return Number::integer(out);
    }
    return general_pair(a, b);
}

NumberResult FormulaProgram::wrong_count(std::size_t given) const
{
    return NumberResult::failure(
        "formula expects " + std::to_string(_code.params) + " argument(s), got " + std::to_string(given));
}

NumberResult FormulaProgram::general_pair(const Number& a, const Number& b) const
{
    // Copies both numbers into a local array because general reads its arguments through a
    // pointer.
    const Number args[2] = {a, b};
    return general(args);
}

NumberResult FormulaProgram::general(const Number* args) const
{
    // An expression formula is evaluated from its root. A body instead runs its top-level
    // statement run.
    if (!_code.body)
        return eval(_code.root, args);
    NumberResult out = Number();
    switch (exec(_code.root_first, _code.root_count, args, out)) {
    case Flow::Returned:
    case Flow::Failed: return out;
    case Flow::Next: break;
    }
    // Flow::Next at top level means the statements ran out without a Return. An example is an if
    // whose taken branch holds no return.
    return NumberResult::failure("formula ended without return");
}

// ---- general path

NumberResult FormulaProgram::truth(std::int32_t i, const Number* args, bool& value) const
{
    // value is written only when evaluation succeeds, and it is true for any non-zero result.
    auto r = eval(i, args);
    if (r.ok())
        value = !r->is_zero();
    return r;
}

NumberResult FormulaProgram::compare_chain(const ProgramNode& n, const Number* args) const
{
    // For a < b < c, the pool holds operands a, b and c from first onward, and the two operators
    // from ops. A right operand is evaluated only if every earlier link held, so the first false
    // link returns False at once.
    auto left = eval(_code.lists[n.first], args);
    if (!left.ok())
        return left;
    for (std::uint32_t k = 1; k < n.count; ++k) {
        auto right = eval(_code.lists[n.first + k], args);
        if (!right.ok())
            return right;
        // Operator k-1 links operand k-1 to operand k.
        const auto op = static_cast<CompareOp>(_code.lists[static_cast<std::size_t>(n.ops) + k - 1]);
        if (!compare_holds(op, compare(*left, *right)))
            return Number::truth(false);
        left = std::move(right);
    }
    return Number::truth(true);
}

NumberResult FormulaProgram::eval(std::int32_t i, const Number* args) const
{
    const ProgramNode& n = _code.nodes[static_cast<std::size_t>(i)];
    switch (n.code) {
    case Code::Constant: return _code.constants[static_cast<std::size_t>(n.a)];
    // args has exactly params entries, checked in evaluate. n.a is taken as a slot index below
    // that.
    case Code::Param: return args[n.a];
    case Code::Fail: return NumberResult::failure(_code.messages[static_cast<std::size_t>(n.a)]);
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
    case Code::And:
    case Code::Or: {
        // Returns the deciding operand itself rather than a truth value. "and" over 0, 5 gives 0,
        // and "or" over 0, 5 gives 5. If no operand decides, the last one is returned. An empty
        // list would return the default Number.
        NumberResult last = Number();
        for (std::uint32_t k = 0; k < n.count; ++k) {
            last = eval(_code.lists[n.first + k], args);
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
        // Only the chosen branch is evaluated.
        return eval(v ? n.b : n.c, args);
    }
    case Code::Call: {
        // Up to MAX_ARGS arguments live in a stack array. More spill into a heap vector sized to
        // count.
        Number values[MAX_ARGS];
        std::vector<Number> many;
        Number* slots = values;
        if (n.count > MAX_ARGS) {
            many.resize(n.count);
            slots = many.data();
        }
        for (std::uint32_t k = 0; k < n.count; ++k) {
            auto r = eval(_code.lists[n.first + k], args);
            if (!r.ok())
                return r;
            // The first failing argument aborts the call before call_builtin runs.
            slots[k] = std::move(*r);
        }
        return call_builtin(static_cast<Builtin>(n.sub), std::span<const Number>(slots, n.count));
    }
    default: break;
    }
    // Statement codes that reach eval end here, as does any other code not handled above.
    return NumberResult::failure("statement used as a value");
}

FormulaProgram::Flow FormulaProgram::exec(
    std::uint32_t first, std::uint32_t count, const Number* args, NumberResult& out) const
{
    for (std::uint32_t k = 0; k < count; ++k) {
        // Each list entry is the node index of one statement.
        const ProgramNode& n = _code.nodes[static_cast<std::size_t>(_code.lists[first + k])];
        switch (n.code) {
        // A Return ends the whole run, nested blocks included. A failed value is reported as
        // Failed, with the failure stored in out.
        case Code::Return: out = eval(n.a, args); return out.ok() ? Flow::Returned : Flow::Failed;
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
            // The true branch is the node's own list run. The else block is the run starting at b
            // with c entries. Returned or Failed from either branch propagates outward unchanged.
            // Next continues with the following statement.
            const Flow f = v
                ? exec(n.first, n.count, args, out)
                : exec(static_cast<std::uint32_t>(n.b), static_cast<std::uint32_t>(n.c), args, out);
            if (f != Flow::Next)
                return f;
            break;
        }
        default: break;  // Pass
        }
    }
    return Flow::Next;
}

}  // namespace zarn
