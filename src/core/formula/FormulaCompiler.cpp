/*
 * Turns a syntax tree into a flat ProgramCode. Builder walks the tree recursively and appends each
 * node to code.nodes after its children, referring to children by index. Constants, messages and
 * child-index lists live in separate pools. Every node carries fast_int and fast_cond flags
 * derived from its children, and code.fast records whether the whole formula qualifies. Values
 * that parse but are not numbers, such as None, text or unknown names, become Fail nodes holding a
 * message, so compilation still succeeds. Unsupported constructs throw CompileFailure, which
 * compile turns into the syntax message or the forbidden-construct message.
 */
#include "formula/FormulaCompiler.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaValidator.h"
#include "formula/NumberDetail.h"
#include "util/FloatText.h"

#include <algorithm>
#include <cstdlib>

namespace zarn {

namespace {

// Thrown anywhere in the walk and caught only in FormulaCompiler::compile, so any step can abandon
// compilation at once.
struct CompileFailure {
    std::string description;
    int line;
    int column;
    bool forbidden = false;  // a forbidden-construct message rather than a syntax error
};

// Returns nullopt for any other kind, and callers turn that into a failure.
std::optional<BinaryOp> binary_op(NodeKind k)
{
    switch (k) {
    case NodeKind::Add: return BinaryOp::Add;
    case NodeKind::Sub: return BinaryOp::Sub;
    case NodeKind::Mult: return BinaryOp::Mult;
    case NodeKind::Div: return BinaryOp::Div;
    case NodeKind::FloorDiv: return BinaryOp::FloorDiv;
    case NodeKind::Mod: return BinaryOp::Mod;
    case NodeKind::Pow: return BinaryOp::Pow;
    default: return std::nullopt;
    }
}

std::optional<CompareOp> compare_op(NodeKind k)
{
    switch (k) {
    case NodeKind::Eq: return CompareOp::Eq;
    case NodeKind::NotEq: return CompareOp::NotEq;
    case NodeKind::Lt: return CompareOp::Lt;
    case NodeKind::LtE: return CompareOp::LtE;
    case NodeKind::Gt: return CompareOp::Gt;
    case NodeKind::GtE: return CompareOp::GtE;
    default: return std::nullopt;
    }
}

// Value of an integer literal in any of its written forms.
bool integer_literal(std::string_view text, BigInt& out)
{
    // Underscores are removed first, so "1_000" reads as 1000.
    std::string digits;
    for (char c : text)
        if (c != '_')
            digits.push_back(c);
    unsigned base = 10;
    std::size_t from = 0;
    // A base prefix is looked for only when at least one character follows it.
    if (digits.size() > 2 && digits[0] == '0') {
        const char p = digits[1];
        if (p == 'x' || p == 'X')
            base = 16;
        else if (p == 'o' || p == 'O')
            base = 8;
        else if (p == 'b' || p == 'B')
            base = 2;
        if (base != 10)
            from = 2;
    }
    out = 0;
    for (std::size_t i = from; i < digits.size(); ++i) {
        const char c = digits[i];
        const unsigned d =
            c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        out = out * base + d;
        // The size is checked after every digit, so the value never grows far past
        // MAX_INTEGER_BITS before the failure.
        if (detail::bit_length(out) > MAX_INTEGER_BITS)
            return false;
    }
    return true;
}

class Builder {
public:
    Builder(const std::vector<std::string>& params) : _params(params) { }

    ProgramCode code;

    // [[noreturn]] lets expression and statement end after a call to fail without a return value.
    [[noreturn]] void fail(const SyntaxNode& at, std::string description)
    {
        throw CompileFailure{std::move(description), at.line, at.column};
    }

    // Children are always pushed before their parent, so every child index is smaller than the
    // parent's index.
    std::int32_t push(ProgramNode n)
    {
        code.nodes.push_back(n);
        return static_cast<std::int32_t>(code.nodes.size() - 1);
    }

    const ProgramNode& node(std::int32_t i) const { return code.nodes[static_cast<std::size_t>(i)]; }

    std::int32_t fail_node(std::string message)
    {
        code.messages.push_back(std::move(message));
        ProgramNode n{Code::Fail};
        // a indexes code.messages.
        n.a = static_cast<std::int32_t>(code.messages.size() - 1);
        return push(n);
    }

    std::int32_t constant_node(Number value)
    {
        ProgramNode n{Code::Constant};
        // fast_int is set only for storage alternative 0, and fast_cond for every alternative
        // except 1 and 2; the alternatives are those of Number's storage variant.
        n.fast_int = value.storage().index() == 0;
        n.fast_cond = value.storage().index() != 1 && value.storage().index() != 2;
        code.constants.push_back(std::move(value));
        n.a = static_cast<std::int32_t>(code.constants.size() - 1);
        return push(n);
    }

    // Records child indices in the list pool; returns where they start.
    std::uint32_t store_list(const std::vector<std::int32_t>& items)
    {
        // Each node's children occupy the contiguous run first .. first+count of the shared pool.
        const auto first = static_cast<std::uint32_t>(code.lists.size());
        code.lists.insert(code.lists.end(), items.begin(), items.end());
        return first;
    }

    // A member pointer lets one check serve both fast_int and fast_cond; an empty list gives true.
    bool all(const std::vector<std::int32_t>& items, bool ProgramNode::*flag) const
    {
        return std::all_of(items.begin(), items.end(), [&](std::int32_t i) { return node(i).*flag; });
    }

    std::int32_t constant(const SyntaxNode& n)
    {
        switch (n.constant) {
        case ConstantKind::Integer: {
            BigInt v;
            if (!integer_literal(n.text, v))
                fail(n, "integer literal too large");
            return constant_node(from_bigint(v));
        }
        case ConstantKind::Fraction: {
            std::string digits;
            for (char c : n.text)
                if (c != '_')
                    digits.push_back(c);
            // Fraction literals cannot fail here; only integer literals have a size limit.
            return constant_node(Number::fraction(float_from_text(digits)));
        }
        case ConstantKind::True: return constant_node(Number::truth(true));
        case ConstantKind::False: return constant_node(Number::truth(false));
        // The value kinds below compile to Fail nodes rather than stopping compilation.
        case ConstantKind::None: return fail_node("None is not a number");
        case ConstantKind::Imaginary: return fail_node("imaginary numbers are not supported");
        case ConstantKind::Ellipsis: return fail_node("... is not a number");
        case ConstantKind::Text:
        case ConstantKind::Bytes: return fail_node("text is not a number");
        }
        return fail_node("not a number");
    }

    std::int32_t expression(const SyntaxNode& n)
    {
        // Counts this level on entry and releases it when expression returns or throws.
        Level level(*this, n);
        const auto& ch = n.children;
        switch (n.kind) {
        case NodeKind::Constant: return constant(n);
        case NodeKind::Name: {
            // Parameters are matched before builtin names, and the position in params becomes the
            // argument index.
            const auto it = std::find(_params.begin(), _params.end(), n.text);
            if (it != _params.end()) {
                ProgramNode p{Code::Param};
                p.a = static_cast<std::int32_t>(it - _params.begin());
                p.fast_int = p.fast_cond = true;
                return push(p);
            }
            if (builtin_named(n.text))
                return fail_node("'" + n.text + "' is a function and needs a call");
            return fail_node("unknown name '" + n.text + "'");
        }
        case NodeKind::BinOp: {
            // BinOp children are left operand, operator, right operand.
            const auto op = binary_op(ch[1]->kind);
            if (!op)
                fail(n, "unsupported operator");
            const auto a = expression(*ch[0]);
            const auto b = expression(*ch[2]);
            ProgramNode p{Code::Binary};
            p.sub = static_cast<std::uint8_t>(*op);
            p.a = a;
            p.b = b;
            // Division never qualifies for fast_int; every other operator qualifies when both
            // operands do.
            p.fast_int = *op != BinaryOp::Div && node(a).fast_int && node(b).fast_int;
            p.fast_cond = p.fast_int;
            return push(p);
        }
        case NodeKind::UnaryOp: {
            const auto a = expression(*ch[1]);
            // The code is a placeholder that the switch overwrites.
            ProgramNode p{Code::Negate};
            switch (ch[0]->kind) {
            case NodeKind::USub: p.code = Code::Negate; break;
            case NodeKind::UAdd: p.code = Code::Plus; break;
            case NodeKind::Not: p.code = Code::Not; break;
            default: fail(n, "unsupported operator");
            }
            p.a = a;
            // not is never fast_int, but it keeps its operand's fast_cond.
            p.fast_int = p.code != Code::Not && node(a).fast_int;
            p.fast_cond = p.code == Code::Not ? node(a).fast_cond : p.fast_int;
            return push(p);
        }
        case NodeKind::Compare: {
            // The children are the first operand, then count operators, then count operands. For
            // example, a < b <= c has count 2 and ch = [a, Lt, LtE, b, c].
            std::vector<std::int32_t> operands{expression(*ch[0])};
            std::vector<std::int32_t> ops;
            for (std::uint32_t k = 0; k < n.count; ++k) {
                const auto op = compare_op(ch[1 + k]->kind);
                if (!op)
                    fail(n, "unsupported comparison");
                ops.push_back(static_cast<std::int32_t>(*op));
                operands.push_back(expression(*ch[1 + n.count + k]));
            }
            ProgramNode p{Code::Compare};
            p.first = store_list(operands);
            p.count = static_cast<std::uint32_t>(operands.size());
            p.ops = static_cast<std::int32_t>(store_list(ops));
            // A comparison never sets fast_int; fast_cond needs every operand to be fast_int.
            p.fast_cond = all(operands, &ProgramNode::fast_int);
            return push(p);
        }
        case NodeKind::BoolOp: {
            std::vector<std::int32_t> values;
            // ch[0] is the And/Or operator and the operands follow it.
            for (std::size_t k = 1; k < ch.size(); ++k)
                values.push_back(expression(*ch[k]));
            ProgramNode p{ch[0]->kind == NodeKind::And ? Code::And : Code::Or};
            p.first = store_list(values);
            p.count = static_cast<std::uint32_t>(values.size());
            p.fast_int = all(values, &ProgramNode::fast_int);
            p.fast_cond = all(values, &ProgramNode::fast_cond);
            return push(p);
        }
        case NodeKind::IfExp: {
            ProgramNode p{Code::IfExp};
            p.a = expression(*ch[0]);
            p.b = expression(*ch[1]);
            p.c = expression(*ch[2]);
            // ch[0] is the condition and needs only fast_cond; both branches must be fast_int.
            p.fast_int = node(p.a).fast_cond && node(p.b).fast_int && node(p.c).fast_int;
            p.fast_cond = p.fast_int;
            return push(p);
        }
        case NodeKind::Call: {
            // The name is looked up before the kind is checked; a callee that is not a Name fails
            // either way.
            const auto builtin = builtin_named(ch[0]->text);
            if (ch[0]->kind != NodeKind::Name || !builtin)
                fail(n, "unsupported call");
            std::vector<std::int32_t> args;
            for (std::uint32_t k = 0; k < n.count; ++k) {
                const SyntaxNode& arg = *ch[1 + k];
                // round(x, None) is round(x).
                if (*builtin == Builtin::Round && k == 1 && arg.kind == NodeKind::Constant
                    && arg.constant == ConstantKind::None)
                    continue;
                args.push_back(expression(arg));
            }
            // Keyword arguments follow the n.count positional ones in ch, so any extra child means
            // keywords.
            if (ch.size() != 1 + n.count)
                fail(n, "keyword arguments are not supported");
            ProgramNode p{Code::Call};
            p.sub = static_cast<std::uint8_t>(*builtin);
            p.first = store_list(args);
            p.count = static_cast<std::uint32_t>(args.size());
            const bool ints = all(args, &ProgramNode::fast_int);
            // fast_int is set only for arities that succeed: max and min with two or more
            // arguments, abs, int and round with one. float never qualifies.
            switch (*builtin) {
            case Builtin::Max:
            case Builtin::Min: p.fast_int = ints && args.size() >= 2; break;
            case Builtin::Abs:
            case Builtin::Int:
            case Builtin::Round: p.fast_int = ints && args.size() == 1; break;
            case Builtin::Float: break;
            }
            p.fast_cond = p.fast_int;
            return push(p);
        }
        default: break;
        }
        fail(n, "unsupported expression");
    }

    std::vector<std::int32_t> statements(
        const std::vector<SyntaxPtr>& ch, std::size_t from, std::size_t to, bool& fast)
    {
        // Compiles ch[from, to) in order; fast is an accumulator shared with the caller, and any
        // statement can clear it.
        std::vector<std::int32_t> out;
        for (std::size_t k = from; k < to; ++k)
            out.push_back(statement(*ch[k], fast));
        return out;
    }

    std::int32_t statement(const SyntaxNode& n, bool& fast)
    {
        Level level(*this, n);
        const auto& ch = n.children;
        switch (n.kind) {
        case NodeKind::Return: {
            ProgramNode p{Code::Return};
            // A bare return compiles to a Fail node, so the formula still compiles.
            p.a = ch.empty() ? fail_node("formula returned no number") : expression(*ch[0]);
            fast = fast && node(p.a).fast_int;
            return push(p);
        }
        case NodeKind::Expr: {
            ProgramNode p{Code::ExprStmt};
            p.a = expression(*ch[0]);
            // An expression statement keeps fast if its value has either flag.
            fast = fast && (node(p.a).fast_int || node(p.a).fast_cond);
            return push(p);
        }
        case NodeKind::Pass: return push(ProgramNode{Code::Pass});
        case NodeKind::If: {
            ProgramNode p{Code::If};
            p.a = expression(*ch[0]);
            fast = fast && node(p.a).fast_cond;
            // The children are the condition, then count body statements, then the else statements
            // up to the end.
            const auto body = statements(ch, 1, 1 + n.count, fast);
            const auto orelse = statements(ch, 1 + n.count, ch.size(), fast);
            p.first = store_list(body);
            p.count = static_cast<std::uint32_t>(body.size());
            // first and count already hold the body, so the else list's start and length go into b
            // and c.
            p.b = static_cast<std::int32_t>(store_list(orelse));
            p.c = static_cast<std::int32_t>(orelse.size());
            return push(p);
        }
        case NodeKind::FunctionDef:
            // A definition inside a formula could never be called; refuse it.
            throw CompileFailure{"", n.line, n.column, true};
        // fail throws, so this path needs no return.
        default: fail(n, "unsupported statement");
        }
    }

private:
    // Every level of the walk counts against the parser's height limit, so that no
    // tree can exhaust the stack here, nor in the evaluator, whose recursion follows
    // the program built here.
    struct Level {
        // If the constructor throws, the destructor never runs and _depth stays raised; that is
        // harmless, because the Builder is discarded once CompileFailure reaches compile.
        Builder& b;
        Level(Builder& builder, const SyntaxNode& at) : b(builder)
        {
            if (++b._depth > FormulaParser::MAX_HEIGHT)
                b.fail(at, "too many nested expressions");
        }
        ~Level() { --b._depth; }
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
    };

    // Held by reference, so the Builder must not outlive the caller's list; in compile it lives
    // only for the call.
    const std::vector<std::string>& _params;
    int _depth = 0;
};

}  // namespace

Result<FormulaPtr> FormulaCompiler::compile(
    std::string_view key, FormulaKind kind, const SyntaxNode& root, const std::vector<std::string>& params)
{
    Builder b(params);
    try {
        // Records how many arguments the program expects.
        b.code.params = params.size();
        if (root.kind == NodeKind::Expression) {
            // at(0) throws std::out_of_range on a childless root; catch handles only
            // CompileFailure.
            b.code.root = b.expression(*root.children.at(0));
            b.code.fast = b.node(b.code.root).fast_int;
        } else {
            const SyntaxNode& frame = *root.children.at(0);
            bool fast = true;
            // The frame's body statements are children 1 through frame.count.
            const auto body = b.statements(frame.children, 1, 1 + frame.count, fast);
            b.code.body = true;
            b.code.root_first = b.store_list(body);
            b.code.root_count = static_cast<std::uint32_t>(body.size());
            b.code.fast = fast;
        }
    } catch (const CompileFailure& f) {
        if (f.forbidden)
            return Result<FormulaPtr>::failure("Formula '" + std::string(key)
                + "': forbidden construct 'FunctionDef' \u2014 only arithmetic "
                  "expressions are allowed in TOML formulas.");
        return Result<FormulaPtr>::failure(
            FormulaValidator::syntax_message(key, f.description, f.line, f.column));
    }
    // The code is moved into the program, and the Builder is not used after this.
    return FormulaPtr(std::make_shared<FormulaProgram>(std::string(key), kind, std::move(b.code)));
}

}  // namespace zarn
