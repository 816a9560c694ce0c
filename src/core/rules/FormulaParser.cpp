/*
 * Turns formula text into a syntax tree in two passes: FormulaLexer splits the text into tokens,
 * then the Reader walks that token list by recursive descent, with one method for each precedence
 * level from expression down to atom and further methods for statements. parse_expression accepts
 * one expression, or a comma tuple, under an Expression node. parse_body wraps a statement list in
 * a Module that holds a FunctionDef named "formula" whose arguments are the given parameter names.
 * Lexer errors are returned as they are; parser errors are thrown as ParseFailure and caught at
 * the two entry points, so every failure comes back as ParseOutcome.error with no tree. attach
 * bounds the tree height by MAX_HEIGHT and Nest bounds the recursion depth by MAX_NESTING.
 */
#include "rules/FormulaParser.h"

#include <utility>

namespace zarn {

namespace {

// The one exception type the Reader throws. The entry points catch only this type, so any other
// exception passes through them.
struct ParseFailure {
    FormulaSyntaxError error;
};

using Tokens = std::vector<FormulaToken>;

// Pairs an operator's token text with the node kind it produces; the operator tables below are
// searched linearly by exact text.
struct BinaryOperator {
    std::string_view text;
    NodeKind kind;
};

// Each augmented-assignment operator with the binary kind stored in the AugAssign node. For
// example "x **= 2" gives AugAssign(Name x in Store context, Pow, 2).
constexpr BinaryOperator AUG_ASSIGN[] = {
    {"+=", NodeKind::Add},       {"-=", NodeKind::Sub},     {"*=", NodeKind::Mult},   {"@=", NodeKind::MatMult},
    {"/=", NodeKind::Div},       {"%=", NodeKind::Mod},     {"&=", NodeKind::BitAnd}, {"|=", NodeKind::BitOr},
    {"^=", NodeKind::BitXor},    {"<<=", NodeKind::LShift}, {">>=", NodeKind::RShift}, {"**=", NodeKind::Pow},
    {"//=", NodeKind::FloorDiv},
};

// Reserved words that is_name refuses as identifiers. atom turns True, False and None into
// constants before this check is made; any other reserved word in operand position fails.
bool is_keyword_name(std::string_view w)
{
    static constexpr std::string_view KEYWORDS[] = {
        "False", "None", "True", "and", "as", "assert", "async", "await", "break", "class", "continue",
        "def", "del", "elif", "else", "except", "finally", "for", "from", "global", "if", "import",
        "in", "is", "lambda", "nonlocal", "not", "or", "pass", "raise", "return", "try", "while",
        "with", "yield"};
    for (auto k : KEYWORDS)
        if (k == w)
            return true;
    return false;
}

// Recursive-descent reader over the token list. Errors unwind with ParseFailure,
// caught at the two entry points below; nothing escapes the parser.
class Reader {
public:
    // Keeps a reference to the token list, so the tokens must outlive the Reader. m_i is the read
    // position and m_depth the current nesting.
    explicit Reader(const Tokens& tokens) : m_t(tokens) {}

    // The Expression node is placed at the first token. A formula that is empty, or that starts
    // with a newline, fails here. Trailing newlines are skipped and anything else left over is an
    // error. For "a = 1" the reader stops at '=' and reports the hint about '=='.
    SyntaxPtr expression_root()
    {
        auto root = make(NodeKind::Expression, cur());
        if (cur().type == TokenType::End || cur().type == TokenType::Newline)
            fail("expected an expression", cur());
        attach(*root, expressions());
        while (cur().type == TokenType::Newline)
            ++m_i;
        if (cur().type != TokenType::End) {
            if (is_op("="))
                fail("invalid syntax. Maybe you meant '==' or ':=' instead of '='?", cur());
            fail_here();
        }
        return root;
    }

    // Each statement consumes its own closing newline or block, so this loop advances until End.
    void statements_into(std::vector<SyntaxPtr>& out)
    {
        while (cur().type != TokenType::End)
            statement(out);
    }

    // The error carries the line and column of the token it is given. Callers pass cur() to blame
    // the token that could not be used.
    [[noreturn]] void fail(std::string description, const FormulaToken& at)
    {
        throw ParseFailure{{std::move(description), at.line, at.column}};
    }

    // Every node starts at its token's position. Many callers later move it to the position of
    // their first operand.
    SyntaxPtr make(NodeKind kind, const FormulaToken& at) { return std::make_unique<SyntaxNode>(kind, at.line, at.column); }

    // Checks parent.height once the child is in, so a tree that grows past MAX_HEIGHT fails at the
    // first node that crosses the limit.
    void attach(SyntaxNode& parent, SyntaxPtr child)
    {
        parent.add(std::move(child));
        if (parent.height > FormulaParser::MAX_HEIGHT)
            throw ParseFailure{{"expression too complex", parent.line, parent.column}};
    }

private:
    // Counts nesting of brackets, unary operators and blocks, so that a hostile text
    // cannot exhaust the stack.
    struct Nest {
        // Scoped guard: the constructor counts one more level and the destructor counts it off. If
        // the constructor throws, m_depth stays raised, but the throw ends the whole parse anyway.
        // Copying is deleted so that each level is counted off exactly once.
        Reader& r;
        explicit Nest(Reader& reader) : r(reader)
        {
            if (++r.m_depth > FormulaParser::MAX_NESTING)
                r.fail("too many nested expressions", r.cur());
        }
        ~Nest() { --r.m_depth; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };

    // Indexes without a bounds check. ahead() clamps its index to the last token, so looking past
    // the end reads the final token again. With 3 tokens and m_i = 2, ahead() returns token 2.
    const FormulaToken& cur() const { return m_t[m_i]; }
    const FormulaToken& ahead(std::size_t k = 1) const { return m_t[std::min(m_i + k, m_t.size() - 1)]; }
    // is_op and is_kw only test the current token. The accept_ and expect_ forms also consume it.
    bool is_op(std::string_view s) const { return cur().type == TokenType::Op && cur().text == s; }
    bool is_kw(std::string_view s) const { return cur().type == TokenType::Name && cur().text == s; }
    bool is_name() const { return cur().type == TokenType::Name && !is_keyword_name(cur().text); }
    bool accept_op(std::string_view s)
    {
        if (!is_op(s))
            return false;
        ++m_i;
        return true;
    }
    bool accept_kw(std::string_view s)
    {
        if (!is_kw(s))
            return false;
        ++m_i;
        return true;
    }
    // A missing ':' is named explicitly unless the text has ended; every other mismatch gets the
    // generic message from fail_here.
    void expect_op(std::string_view s)
    {
        if (accept_op(s))
            return;
        if (s == ":" && cur().type != TokenType::End)
            fail("expected ':'", cur());
        fail_here();
    }
    void expect_kw(std::string_view s)
    {
        if (!accept_kw(s))
            fail_here();
    }
    // Picks the message from the kind of the current token. Each case calls the noreturn fail, so
    // no case falls through.
    [[noreturn]] void fail_here()
    {
        switch (cur().type) {
        case TokenType::Indent: fail("unexpected indent", cur());
        case TokenType::End: fail("unexpected end of formula", cur());
        default: fail("invalid syntax", cur());
        }
    }
    // Copies the identifier's text and advances past it; a reserved word or a non-name token
    // fails.
    std::string name_token()
    {
        if (!is_name())
            fail_here();
        return std::string(m_t[m_i++].text);
    }

    // Context nodes (Load, Store or Del) are always the last child of Name, Attribute, Subscript,
    // Starred, Tuple and List. set_context finds them there and rewrites them.
    SyntaxPtr ctx(NodeKind kind, const FormulaToken& at) { return make(kind, at); }

    SyntaxPtr name_node(const FormulaToken& tok)
    {
        auto n = make(NodeKind::Name, tok);
        n->text = std::string(tok.text);
        attach(*n, ctx(NodeKind::Load, tok));
        return n;
    }

    SyntaxPtr op_node(NodeKind kind, const FormulaToken& at) { return make(kind, at); }

    // The BinOp takes the left operand's position, not the operator's. For "a + b" the node sits
    // at a, with children Name a, Add, Name b.
    SyntaxPtr binop(SyntaxPtr left, NodeKind op, const FormulaToken& at, SyntaxPtr right)
    {
        auto n = make(NodeKind::BinOp, at);
        n->line = left->line;
        n->column = left->column;
        attach(*n, std::move(left));
        attach(*n, op_node(op, at));
        attach(*n, std::move(right));
        return n;
    }

    // ---- expressions

    SyntaxPtr tuple_of(std::vector<SyntaxPtr> items, const FormulaToken& at)
    {
        // Positioned at the first item, or at the given token when there are no items. The items
        // come first and the Load context comes last.
        auto t = make(NodeKind::Tuple, at);
        if (!items.empty()) {
            t->line = items.front()->line;
            t->column = items.front()->column;
        }
        for (auto& e : items)
            attach(*t, std::move(e));
        attach(*t, ctx(NodeKind::Load, at));
        return t;
    }

    // After a trailing comma: does anything follow that could begin another item?
    bool ends_expression_list() const
    {
        // Returns false for any token that can start an operand: a number, a string, a plain name,
        // True, False, None, not, lambda, await, an opening bracket, a unary sign, '...' or '*'.
        // For "(1, 2,)" the ')' after the last comma returns true, so the trailing comma is
        // accepted.
        const auto& c = cur();
        switch (c.type) {
        case TokenType::Number:
        case TokenType::String: return false;
        case TokenType::Name:
            return is_keyword_name(c.text) && c.text != "True" && c.text != "False" && c.text != "None" &&
                   c.text != "not" && c.text != "lambda" && c.text != "await";
        case TokenType::Op:
            return !(c.text == "(" || c.text == "[" || c.text == "{" || c.text == "-" || c.text == "+" ||
                     c.text == "~" || c.text == "..." || c.text == "*");
        default: return true;
        }
    }

    // expression (',' expression)* [','] — the whole of an expression-form formula
    SyntaxPtr expressions() { return expression_list(&Reader::expression); }
    // Like expressions(), but each item may be "*x"; used where unpacking is allowed, such as
    // assignments, return and for iterables.
    SyntaxPtr star_expressions() { return expression_list(&Reader::star_expression); }

    // One item alone, or several separated by commas (a trailing comma allowed) as a tuple.
    SyntaxPtr expression_list(SyntaxPtr (Reader::*item)())
    {
        // A single item with no comma is returned bare, so "1" yields a Constant and "1," yields a
        // one-item Tuple at the position of the first token.
        const FormulaToken& start = cur();
        auto first = (this->*item)();
        if (!is_op(","))
            return first;
        std::vector<SyntaxPtr> items;
        items.push_back(std::move(first));
        while (accept_op(",")) {
            if (ends_expression_list())
                break;
            items.push_back((this->*item)());
        }
        return tuple_of(std::move(items), start);
    }

    // Consumes the '*' and counts one nesting level. The children are the starred value and a Load
    // context.
    SyntaxPtr starred(SyntaxPtr (Reader::*inner)())
    {
        const FormulaToken& tok = cur();
        ++m_i;
        Nest nest(*this);
        auto s = make(NodeKind::Starred, tok);
        attach(*s, (this->*inner)());
        attach(*s, ctx(NodeKind::Load, tok));
        return s;
    }

    // Allows a leading '*' before a full expression.
    SyntaxPtr star_expression()
    {
        if (is_op("*"))
            return starred(&Reader::bitwise_or);
        return expression();
    }

    // As star_expression, but the unstarred form may be a ':=' assignment; used for display items
    // and parenthesised items.
    SyntaxPtr star_named_expression()
    {
        if (is_op("*"))
            return starred(&Reader::bitwise_or);
        return named_expression();
    }

    // Detects "name :=" by looking one token ahead, so a plain name is never consumed by mistake.
    // The target is a Name in Store context, and m_i += 2 skips the name and the ':='.
    SyntaxPtr named_expression()
    {
        if (is_name() && ahead().type == TokenType::Op && ahead().text == ":=") {
            const FormulaToken& tok = cur();
            auto n = make(NodeKind::NamedExpr, tok);
            auto target = make(NodeKind::Name, tok);
            target->text = std::string(tok.text);
            attach(*target, ctx(NodeKind::Store, tok));
            m_i += 2;
            attach(*n, std::move(target));
            attach(*n, expression());
            return n;
        }
        return expression();
    }

    // Every expression level counts one nesting step, so deep parentheses or chained conditionals
    // hit MAX_NESTING. "a if c else b" gives an IfExp at a's position with children c, a, b: the
    // test comes first although it is read second. orelse recurses, so conditionals chain to the
    // right.
    SyntaxPtr expression()
    {
        Nest nest(*this);
        if (is_kw("lambda"))
            return lambda();
        auto body = disjunction();
        if (!is_kw("if"))
            return body;
        const FormulaToken& tok = cur();
        ++m_i;
        auto test = disjunction();
        if (!is_kw("else"))
            fail("expected 'else' after 'if' expression", cur());
        ++m_i;
        auto orelse = expression();
        auto n = make(NodeKind::IfExp, tok);
        n->line = body->line;
        n->column = body->column;
        attach(*n, std::move(test));
        attach(*n, std::move(body));
        attach(*n, std::move(orelse));
        return n;
    }

    // Lambda parameters take no annotations and stop before ':'. The children are the arguments
    // node and the body expression.
    SyntaxPtr lambda()
    {
        const FormulaToken& tok = cur();
        ++m_i;
        auto n = make(NodeKind::Lambda, tok);
        attach(*n, parameters(false, ":"));
        expect_op(":");
        attach(*n, expression());
        return n;
    }

    // Builds one flat BoolOp for a whole chain. "a or b or c" gives BoolOp(Or, a, b, c) with the
    // operator kind as the first child and the node moved to a's position.
    SyntaxPtr bool_chain(const char* word, NodeKind op, SyntaxPtr (Reader::*inner)())
    {
        auto first = (this->*inner)();
        if (!is_kw(word))
            return first;
        auto n = make(NodeKind::BoolOp, cur());
        n->line = first->line;
        n->column = first->column;
        attach(*n, op_node(op, cur()));
        attach(*n, std::move(first));
        while (accept_kw(word))
            attach(*n, (this->*inner)());
        return n;
    }

    SyntaxPtr disjunction() { return bool_chain("or", NodeKind::Or, &Reader::conjunction); }
    SyntaxPtr conjunction() { return bool_chain("and", NodeKind::And, &Reader::inversion); }

    // Recurses on itself, so "not not x" nests two UnaryOp nodes, each counting one nesting level.
    SyntaxPtr inversion()
    {
        if (!is_kw("not"))
            return comparison();
        const FormulaToken& tok = cur();
        ++m_i;
        Nest nest(*this);
        auto n = make(NodeKind::UnaryOp, tok);
        attach(*n, op_node(NodeKind::Not, tok));
        attach(*n, inversion());
        return n;
    }

    // Reports the operator kind and consumes one or two tokens, or consumes nothing and returns
    // false. A bare "not" not followed by "in" is left unread, and "is not" becomes IsNot.
    bool comparison_operator(NodeKind& kind)
    {
        const auto& c = cur();
        if (c.type == TokenType::Op) {
            static constexpr BinaryOperator OPS[] = {{"==", NodeKind::Eq}, {"!=", NodeKind::NotEq},
                                                     {"<", NodeKind::Lt},  {"<=", NodeKind::LtE},
                                                     {">", NodeKind::Gt},  {">=", NodeKind::GtE}};
            for (const auto& o : OPS)
                if (c.text == o.text) {
                    kind = o.kind;
                    ++m_i;
                    return true;
                }
            return false;
        }
        if (is_kw("in")) {
            kind = NodeKind::In;
            ++m_i;
            return true;
        }
        if (is_kw("not") && ahead().type == TokenType::Name && ahead().text == "in") {
            kind = NodeKind::NotIn;
            m_i += 2;
            return true;
        }
        if (is_kw("is")) {
            ++m_i;
            kind = accept_kw("not") ? NodeKind::IsNot : NodeKind::Is;
            return true;
        }
        return false;
    }

    // Chained comparisons become one Compare node. For "a < b <= c", count is 2 and the children
    // are a, Lt, LtE, b, c: all operator nodes come before the right operands, and count tells
    // where they split.
    SyntaxPtr comparison()
    {
        auto left = bitwise_or();
        std::vector<SyntaxPtr> ops, rights;
        NodeKind kind{};
        while (true) {
            const FormulaToken& tok = cur();
            if (!comparison_operator(kind))
                break;
            ops.push_back(op_node(kind, tok));
            rights.push_back(bitwise_or());
        }
        if (ops.empty())
            return left;
        auto n = make(NodeKind::Compare, cur());
        n->line = left->line;
        n->column = left->column;
        n->count = static_cast<std::uint32_t>(ops.size());
        attach(*n, std::move(left));
        for (auto& o : ops)
            attach(*n, std::move(o));
        for (auto& r : rights)
            attach(*n, std::move(r));
        return n;
    }

    // Left-associative loop for one precedence level, each level calling the next tighter one: "a
    // - b - c" gives BinOp(BinOp(a, Sub, b), Sub, c). The texts in each table are distinct, so at
    // most one entry matches.
    template <std::size_t N>
    SyntaxPtr left_chain(const BinaryOperator (&ops)[N], SyntaxPtr (Reader::*inner)())
    {
        auto left = (this->*inner)();
        while (cur().type == TokenType::Op) {
            const BinaryOperator* found = nullptr;
            for (const auto& o : ops)
                if (cur().text == o.text)
                    found = &o;
            if (!found)
                break;
            const FormulaToken& tok = cur();
            ++m_i;
            left = binop(std::move(left), found->kind, tok, (this->*inner)());
        }
        return left;
    }

    // The precedence goes from loosest to tightest: |, ^, &, shifts, + and -, then the
    // multiplicative operators, then unary signs.
    SyntaxPtr bitwise_or()
    {
        static constexpr BinaryOperator OPS[] = {{"|", NodeKind::BitOr}};
        return left_chain(OPS, &Reader::bitwise_xor);
    }
    SyntaxPtr bitwise_xor()
    {
        static constexpr BinaryOperator OPS[] = {{"^", NodeKind::BitXor}};
        return left_chain(OPS, &Reader::bitwise_and);
    }
    SyntaxPtr bitwise_and()
    {
        static constexpr BinaryOperator OPS[] = {{"&", NodeKind::BitAnd}};
        return left_chain(OPS, &Reader::shift);
    }
    SyntaxPtr shift()
    {
        static constexpr BinaryOperator OPS[] = {{"<<", NodeKind::LShift}, {">>", NodeKind::RShift}};
        return left_chain(OPS, &Reader::sum);
    }
    SyntaxPtr sum()
    {
        static constexpr BinaryOperator OPS[] = {{"+", NodeKind::Add}, {"-", NodeKind::Sub}};
        return left_chain(OPS, &Reader::term);
    }
    SyntaxPtr term()
    {
        static constexpr BinaryOperator OPS[] = {{"*", NodeKind::Mult},
                                                 {"/", NodeKind::Div},
                                                 {"//", NodeKind::FloorDiv},
                                                 {"%", NodeKind::Mod},
                                                 {"@", NodeKind::MatMult}};
        return left_chain(OPS, &Reader::factor);
    }

    // The operand of a prefix sign is read with factor again, which goes through power, so "-2 **
    // 2" parses as -(2 ** 2). Each sign counts one nesting level.
    SyntaxPtr factor()
    {
        NodeKind op{};
        if (is_op("-"))
            op = NodeKind::USub;
        else if (is_op("+"))
            op = NodeKind::UAdd;
        else if (is_op("~"))
            op = NodeKind::Invert;
        else
            return power();
        const FormulaToken& tok = cur();
        ++m_i;
        Nest nest(*this);
        auto n = make(NodeKind::UnaryOp, tok);
        attach(*n, op_node(op, tok));
        attach(*n, factor());
        return n;
    }

    // ** binds tighter than a unary operator on its left and takes one on its right.
    SyntaxPtr power()
    {
        // The right operand is read with factor, which ends up in power again, so "2 ** 3 ** 2"
        // groups as 2 ** (3 ** 2) and "2 ** -1" is accepted.
        auto base = await_primary();
        if (!is_op("**"))
            return base;
        const FormulaToken& tok = cur();
        ++m_i;
        Nest nest(*this);
        return binop(std::move(base), NodeKind::Pow, tok, factor());
    }

    // The operand of await is a primary, so "await f() ** 2" applies the power to the awaited
    // value.
    SyntaxPtr await_primary()
    {
        if (!is_kw("await"))
            return primary();
        const FormulaToken& tok = cur();
        ++m_i;
        Nest nest(*this);
        auto n = make(NodeKind::Await, tok);
        attach(*n, primary());
        return n;
    }

    // Applies trailers for as long as they follow. Each wrapper takes the position of the whole
    // value so far. "f(x).y[0]" gives Subscript(Attribute(Call(f, x), y), 0), and an Attribute
    // keeps the attribute name in text.
    SyntaxPtr primary()
    {
        auto value = atom();
        while (true) {
            const FormulaToken& tok = cur();
            if (accept_op(".")) {
                auto n = make(NodeKind::Attribute, tok);
                n->line = value->line;
                n->column = value->column;
                n->text = name_token();
                attach(*n, std::move(value));
                attach(*n, ctx(NodeKind::Load, tok));
                value = std::move(n);
            } else if (accept_op("(")) {
                value = call(std::move(value), tok);
            } else if (accept_op("[")) {
                auto n = make(NodeKind::Subscript, tok);
                n->line = value->line;
                n->column = value->column;
                attach(*n, std::move(value));
                attach(*n, slices());
                expect_op("]");
                attach(*n, ctx(NodeKind::Load, tok));
                value = std::move(n);
            } else {
                return value;
            }
        }
    }

    // Call children are the callee, then count positional arguments, then the keyword nodes. A
    // keyword node with empty text is a "**" unpacking. A positional argument after any keyword
    // fails. A bare generator is accepted only as the sole argument, as in "f(x for x in y)".
    // "f(a,)" ends the loop at ')', so a trailing comma is accepted.
    SyntaxPtr call(SyntaxPtr func, const FormulaToken& open)
    {
        auto n = make(NodeKind::Call, open);
        n->line = func->line;
        n->column = func->column;
        std::vector<SyntaxPtr> args, keywords;
        bool keyword_unpacking = false;
        while (!is_op(")")) {
            const FormulaToken& tok = cur();
            if (is_op("*")) {
                args.push_back(starred(&Reader::expression));
            } else if (accept_op("**")) {
                auto k = make(NodeKind::keyword, tok);
                attach(*k, expression());
                keywords.push_back(std::move(k));
                keyword_unpacking = true;
            } else if (is_name() && ahead().type == TokenType::Op && ahead().text == "=") {
                auto k = make(NodeKind::keyword, tok);
                k->text = std::string(tok.text);
                m_i += 2;
                attach(*k, expression());
                keywords.push_back(std::move(k));
            } else {
                auto value = named_expression();
                if (is_kw("for") || is_kw("async")) {
                    value = comprehension_node(NodeKind::GeneratorExp, std::move(value), tok);
                    if (!args.empty() || !keywords.empty() || !is_op(")"))
                        fail("generator expression must be parenthesized", tok);
                }
                if (!keywords.empty())
                    fail(keyword_unpacking ? "positional argument follows keyword argument unpacking"
                                           : "positional argument follows keyword argument",
                         tok);
                args.push_back(std::move(value));
            }
            if (!accept_op(","))
                break;
        }
        expect_op(")");
        n->count = static_cast<std::uint32_t>(args.size());
        attach(*n, std::move(func));
        for (auto& a : args)
            attach(*n, std::move(a));
        for (auto& k : keywords)
            attach(*n, std::move(k));
        return n;
    }

    // Several subscript items form a Tuple: "a[1:2, 3]" gives Tuple(Slice, Constant). A trailing
    // comma before ']' is allowed.
    SyntaxPtr slices()
    {
        const FormulaToken& start = cur();
        auto first = slice_item();
        if (!is_op(","))
            return first;
        std::vector<SyntaxPtr> items;
        items.push_back(std::move(first));
        while (accept_op(",")) {
            if (is_op("]"))
                break;
            items.push_back(slice_item());
        }
        return tuple_of(std::move(items), start);
    }

    // count is a bitmask of the parts present: 1 for lower, 2 for upper, 4 for step. Only the
    // present parts become children, in that order. "a[::2]" gives count 4 with one child, and
    // "a[1:2:]" gives count 3.
    SyntaxPtr slice_item()
    {
        const FormulaToken& tok = cur();
        SyntaxPtr lower;
        if (!is_op(":")) {
            if (is_op("*"))
                return starred(&Reader::bitwise_or);
            lower = named_expression();
            if (!is_op(":"))
                return lower;
        }
        auto n = make(NodeKind::Slice, tok);
        ++m_i;  // ':'
        if (lower) {
            n->count |= 1u;
            attach(*n, std::move(lower));
        }
        const auto at_end = [this] { return is_op("]") || is_op(",") || is_op(":"); };
        if (!at_end()) {
            n->count |= 2u;
            attach(*n, expression());
        }
        if (accept_op(":") && !is_op("]") && !is_op(",")) {
            n->count |= 4u;
            attach(*n, expression());
        }
        return n;
    }

    // Stores the kind and the raw token text; the value is not converted here.
    SyntaxPtr constant(ConstantKind kind, const FormulaToken& tok)
    {
        auto n = make(NodeKind::Constant, tok);
        n->constant = kind;
        n->text = std::string(tok.text);
        ++m_i;
        return n;
    }

    // Classifies by spelling alone. The 0x/0o/0b check comes before the '.eE' test because hex
    // digits may contain 'e': "0x1e" is Integer, while "1e3" is Fraction and "2j" is Imaginary.
    static ConstantKind number_kind(std::string_view text)
    {
        if (text.back() == 'j' || text.back() == 'J')
            return ConstantKind::Imaginary;
        if (text.size() > 1 && text[0] == '0' && text.find_first_of("xXoObB") == 1)
            return ConstantKind::Integer;
        if (text.find_first_of(".eE") != std::string_view::npos)
            return ConstantKind::Fraction;
        return ConstantKind::Integer;
    }

    // Adjacent string tokens join into one node whose text is the raw tokens, prefixes and quotes
    // included, separated by single spaces. Any f prefix makes the whole node a JoinedStr. Mixing
    // bytes and text fails at the first token that makes the mix.
    SyntaxPtr strings()
    {
        const FormulaToken& first = cur();
        bool formatted = false, bytes = false, text = false;
        std::string source;
        while (cur().type == TokenType::String) {
            const auto t = cur().text;
            const auto quote = t.find_first_of("'\"");
            const auto prefix = t.substr(0, quote);
            const bool is_bytes = prefix.find_first_of("bB") != std::string_view::npos;
            if (prefix.find_first_of("fF") != std::string_view::npos)
                formatted = true;
            (is_bytes ? bytes : text) = true;
            if (bytes && text)
                fail("cannot mix bytes and nonbytes literals", cur());
            if (!source.empty())
                source += ' ';
            source += t;
            ++m_i;
        }
        auto n = make(formatted ? NodeKind::JoinedStr : NodeKind::Constant, first);
        n->constant = bytes ? ConstantKind::Bytes : ConstantKind::Text;
        n->text = std::move(source);
        return n;
    }

    // After fail_here in the Op case control never reaches default, because fail_here does not
    // return.
    SyntaxPtr atom()
    {
        const FormulaToken& tok = cur();
        switch (tok.type) {
        case TokenType::Number:
            return constant(number_kind(tok.text), tok);
        case TokenType::String:
            return strings();
        case TokenType::Name:
            if (tok.text == "True")
                return constant(ConstantKind::True, tok);
            if (tok.text == "False")
                return constant(ConstantKind::False, tok);
            if (tok.text == "None")
                return constant(ConstantKind::None, tok);
            if (is_keyword_name(tok.text))
                fail_here();
            ++m_i;
            return name_node(tok);
        case TokenType::Op:
            if (tok.text == "...")
                return constant(ConstantKind::Ellipsis, tok);
            if (tok.text == "(")
                return parenthesised();
            if (tok.text == "[")
                return list_display();
            if (tok.text == "{")
                return brace_display();
            fail_here();
        default:
            fail_here();
        }
    }

    // "()" is an empty Tuple. A single item is returned as it is, so parentheses leave no node of
    // their own, and a lone starred item in parentheses fails. With a comma the Tuple is moved to
    // the '(' position, so "(1,)" is a one-item Tuple at '('.
    SyntaxPtr parenthesised()
    {
        const FormulaToken& open = cur();
        ++m_i;
        if (accept_op(")"))
            return tuple_of({}, open);
        if (is_kw("yield")) {
            auto y = yield_expression();
            expect_op(")");
            return y;
        }
        auto first = star_named_expression();
        if (is_kw("for") || is_kw("async")) {
            auto g = comprehension_node(NodeKind::GeneratorExp, std::move(first), open);
            expect_op(")");
            return g;
        }
        if (!is_op(",")) {
            expect_op(")");
            if (first->kind == NodeKind::Starred)
                fail("cannot use starred expression here", open);
            return first;
        }
        std::vector<SyntaxPtr> items;
        items.push_back(std::move(first));
        while (accept_op(",")) {
            if (is_op(")"))
                break;
            items.push_back(star_named_expression());
        }
        expect_op(")");
        auto t = tuple_of(std::move(items), open);
        t->line = open.line;
        t->column = open.column;
        return t;
    }

    // The List children are the items followed by a Load context. A "for" after the first item
    // turns the display into a ListComp instead.
    SyntaxPtr list_display()
    {
        const FormulaToken& open = cur();
        ++m_i;
        auto n = make(NodeKind::List, open);
        if (!is_op("]")) {
            auto first = star_named_expression();
            if (is_kw("for") || is_kw("async")) {
                auto c = comprehension_node(NodeKind::ListComp, std::move(first), open);
                expect_op("]");
                return c;
            }
            attach(*n, std::move(first));
            while (accept_op(",")) {
                if (is_op("]"))
                    break;
                attach(*n, star_named_expression());
            }
        }
        expect_op("]");
        attach(*n, ctx(NodeKind::Load, open));
        return n;
    }

    // "{}" is an empty Dict. A first item with no ':' leads to a Set or SetComp, and a first item
    // with ':' leads to a Dict or DictComp. A leading "**" goes straight to dict_rest with no
    // first pair.
    SyntaxPtr brace_display()
    {
        const FormulaToken& open = cur();
        ++m_i;
        if (accept_op("}"))
            return make(NodeKind::Dict, open);
        if (!is_op("**")) {
            auto first = star_named_expression();
            if (!accept_op(":")) {
                if (is_kw("for") || is_kw("async")) {
                    auto c = comprehension_node(NodeKind::SetComp, std::move(first), open);
                    expect_op("}");
                    return c;
                }
                auto n = make(NodeKind::Set, open);
                attach(*n, std::move(first));
                while (accept_op(",")) {
                    if (is_op("}"))
                        break;
                    attach(*n, star_named_expression());
                }
                expect_op("}");
                return n;
            }
            auto value = expression();
            if (is_kw("for") || is_kw("async")) {
                auto c = make(NodeKind::DictComp, open);
                attach(*c, std::move(first));
                attach(*c, std::move(value));
                comprehensions(*c);
                expect_op("}");
                return c;
            }
            return dict_rest(open, std::move(first), std::move(value));
        }
        return dict_rest(open, nullptr, nullptr);
    }

    // Keys and values are collected apart, and marks holds one letter per entry: 'k' for a
    // key:value pair and '*' for a "**" unpacking, which has a value but no key. "{'a': 1, **b}"
    // gives count 1, marks "k*" and children 'a', 1, b.
    SyntaxPtr dict_rest(const FormulaToken& open, SyntaxPtr key, SyntaxPtr value)
    {
        std::vector<SyntaxPtr> keys, values;
        std::string marks;
        if (key) {
            keys.push_back(std::move(key));
            values.push_back(std::move(value));
            marks += 'k';
            if (!accept_op(",")) {
                expect_op("}");
                return finish_dict(open, keys, values, marks);
            }
        }
        while (!is_op("}")) {
            if (accept_op("**")) {
                values.push_back(bitwise_or());
                marks += '*';
            } else {
                keys.push_back(expression());
                expect_op(":");
                values.push_back(expression());
                marks += 'k';
            }
            if (!accept_op(","))
                break;
        }
        expect_op("}");
        return finish_dict(open, keys, values, marks);
    }

    // The children are all keys, then all values, with count = number of keys. marks is kept in
    // text so that a reader can pair the values with their keys. The vectors are taken by
    // non-const reference because their nodes are moved out.
    SyntaxPtr finish_dict(const FormulaToken& open, std::vector<SyntaxPtr>& keys, std::vector<SyntaxPtr>& values,
                          std::string& marks)
    {
        auto n = make(NodeKind::Dict, open);
        n->count = static_cast<std::uint32_t>(keys.size());
        n->text = std::move(marks);
        for (auto& k : keys)
            attach(*n, std::move(k));
        for (auto& v : values)
            attach(*n, std::move(v));
        return n;
    }

    // The children are the element, then one comprehension node for each for clause.
    SyntaxPtr comprehension_node(NodeKind kind, SyntaxPtr element, const FormulaToken& at)
    {
        auto n = make(kind, at);
        attach(*n, std::move(element));
        comprehensions(*n);
        return n;
    }

    // Each clause holds a target in Store context, then the iterable and zero or more if
    // conditions. These are read at disjunction level, so a conditional expression there needs
    // parentheses. "[x for x in y if a if b]" gives a comprehension with children x, y, a, b.
    void comprehensions(SyntaxNode& owner)
    {
        while (is_kw("for") || (is_kw("async") && ahead().text == "for")) {
            accept_kw("async");
            const FormulaToken& tok = cur();
            ++m_i;
            auto c = make(NodeKind::comprehension, tok);
            attach(*c, target_list(NodeKind::Store));
            expect_kw("in");
            attach(*c, disjunction());
            while (accept_kw("if"))
                attach(*c, disjunction());
            attach(owner, std::move(c));
        }
    }

    // "yield from x" always has an operand. A bare yield gets no child when the next token cannot
    // start an item, as in "(yield)".
    SyntaxPtr yield_expression()
    {
        const FormulaToken& tok = cur();
        ++m_i;
        if (accept_kw("from")) {
            auto n = make(NodeKind::YieldFrom, tok);
            attach(*n, expression());
            return n;
        }
        auto n = make(NodeKind::Yield, tok);
        if (!ends_expression_list())
            attach(*n, star_expressions());
        return n;
    }

    // A parameter list of a lambda or def, up to (not including) the closing token.
    SyntaxPtr parameters(bool annotations, std::string_view end)
    {
        // A '/' moves every parameter read so far into the positional-only group; it needs at
        // least one parameter before it and must come before '*'. After '*', parameters become
        // keyword-only and their defaults go to kw_defaults. A parameter without a default after
        // one with a default fails only before '*'. The closing token is left for the caller.
        auto n = make(NodeKind::arguments, cur());
        std::vector<SyntaxPtr> posonly, args, kwonly, kw_defaults, defaults;
        SyntaxPtr vararg, kwarg;
        bool star = false;
        const auto param = [&]() {
            const FormulaToken& tok = cur();
            auto a = make(NodeKind::arg, tok);
            a->text = name_token();
            if (annotations && accept_op(":"))
                attach(*a, expression());
            return a;
        };
        while (!is_op(end)) {
            if (accept_op("/")) {
                if (args.empty() || star || !posonly.empty())
                    fail("invalid syntax", cur());
                posonly = std::move(args);
                args.clear();
            } else if (accept_op("**")) {
                kwarg = param();
            } else if (accept_op("*")) {
                if (star)
                    fail("* argument may appear only once", cur());
                star = true;
                if (is_name())
                    vararg = param();
            } else {
                auto a = param();
                if (accept_op("=")) {
                    (star ? kw_defaults : defaults).push_back(expression());
                } else if (!star && !defaults.empty()) {
                    fail("non-default argument follows default argument", cur());
                }
                (star ? kwonly : args).push_back(std::move(a));
            }
            if (kwarg && !is_op(end))
                fail("arguments cannot follow var-keyword argument", cur());
            if (!accept_op(","))
                break;
        }
        // The attach order is fixed: positional-only, regular, vararg, keyword-only, keyword-only
        // defaults, kwarg, then positional defaults. "a, b=1, *, c" gives children a, b, c, 1.
        for (auto* group : {&posonly, &args})
            for (auto& a : *group)
                attach(*n, std::move(a));
        if (vararg)
            attach(*n, std::move(vararg));
        for (auto* group : {&kwonly, &kw_defaults})
            for (auto& a : *group)
                attach(*n, std::move(a));
        if (kwarg)
            attach(*n, std::move(kwarg));
        for (auto& d : defaults)
            attach(*n, std::move(d));
        return n;
    }

    // ---- targets of assignments, loops and del

    void set_context(SyntaxNode& n, NodeKind context)
    {
        // Rewrites the context child of a target, and of every nested target inside Starred, Tuple
        // and List; a Tuple or List skips its own last child, which is the context. Any other kind
        // throws a message that names it, so "del f()" reports "cannot delete function call" at
        // the node's position.
        switch (n.kind) {
        case NodeKind::Name:
        case NodeKind::Attribute:
        case NodeKind::Subscript:
            n.children.back()->kind = context;
            return;
        case NodeKind::Starred:
            n.children.back()->kind = context;
            set_context(*n.children.front(), context);
            return;
        case NodeKind::Tuple:
        case NodeKind::List:
            n.children.back()->kind = context;
            for (std::size_t i = 0; i + 1 < n.children.size(); ++i)
                set_context(*n.children[i], context);
            return;
        default: {
            const char* what = "expression";
            switch (n.kind) {
            case NodeKind::Constant: what = "literal"; break;
            case NodeKind::Call: what = "function call"; break;
            case NodeKind::Compare: what = "comparison"; break;
            case NodeKind::BoolOp:
            case NodeKind::BinOp:
            case NodeKind::UnaryOp: what = "expression"; break;
            case NodeKind::IfExp: what = "conditional expression"; break;
            case NodeKind::Lambda: what = "lambda"; break;
            default: break;
            }
            throw ParseFailure{{std::string(context == NodeKind::Del ? "cannot delete " : "cannot assign to ") +
                                    what,
                                n.line, n.column}};
        }
        }
    }

    // Items are read at bitwise_or level so that "for x, y in pairs" stops before "in" instead of
    // parsing a comparison. A trailing comma is allowed, and an invalid target fails in
    // set_context.
    SyntaxPtr target_list(NodeKind context)
    {
        const FormulaToken& start = cur();
        auto one = [&]() { return is_op("*") ? starred(&Reader::bitwise_or) : bitwise_or(); };
        auto first = one();
        SyntaxPtr result;
        if (is_op(",")) {
            std::vector<SyntaxPtr> items;
            items.push_back(std::move(first));
            while (accept_op(",")) {
                if (ends_expression_list() || is_kw("in"))
                    break;
                items.push_back(one());
            }
            result = tuple_of(std::move(items), start);
        } else {
            result = std::move(first);
        }
        set_context(*result, context);
        return result;
    }

    // ---- statements

    std::vector<SyntaxPtr> block(const FormulaToken& owner)
    {
        // A block is either simple statements on the same line, as in "if x: y = 1", or a newline
        // and an indent followed by statements up to the dedent. A missing indent names the owning
        // keyword and its line. Each indented block counts one nesting level, and reaching End
        // without a dedent ends the block.
        std::vector<SyntaxPtr> out;
        if (cur().type != TokenType::Newline) {
            simple_statements(out);
            return out;
        }
        ++m_i;
        if (cur().type != TokenType::Indent)
            fail("expected an indented block after '" + std::string(owner.text) + "' statement on line " +
                     std::to_string(owner.line),
                 cur());
        ++m_i;
        Nest nest(*this);
        while (cur().type != TokenType::Dedent && cur().type != TokenType::End)
            statement(out);
        if (cur().type == TokenType::Dedent)
            ++m_i;
        return out;
    }

    void attach_all(SyntaxNode& n, std::vector<SyntaxPtr>& items)
    {
        for (auto& s : items)
            attach(n, std::move(s));
    }

    // Compound statements are chosen by their first word and consume their own blocks. Anything
    // else is one line of simple statements.
    void statement(std::vector<SyntaxPtr>& out)
    {
        const FormulaToken& tok = cur();
        if (tok.type == TokenType::Indent)
            fail("unexpected indent", tok);
        if (tok.type == TokenType::Name) {
            if (tok.text == "if")
                return out.push_back(if_statement());
            if (tok.text == "while" || tok.text == "for")
                return out.push_back(loop_statement());
            if (tok.text == "with")
                return out.push_back(with_statement(NodeKind::With));
            if (tok.text == "try")
                return out.push_back(try_statement());
            if (tok.text == "def")
                return out.push_back(function_definition(NodeKind::FunctionDef, {}));
            if (tok.text == "class")
                return out.push_back(class_definition({}));
            if (tok.text == "async")
                return out.push_back(async_statement({}));
        }
        if (tok.type == TokenType::Op && tok.text == "@")
            return out.push_back(decorated());
        simple_statements(out);
    }

    // Reads ';'-separated statements on one line, and a trailing ';' is allowed. The line must end
    // in a Newline, which is consumed: "x = 1; y = 2" pushes two statements.
    void simple_statements(std::vector<SyntaxPtr>& out)
    {
        while (true) {
            out.push_back(simple_statement());
            if (!accept_op(";"))
                break;
            if (cur().type == TokenType::Newline)
                break;
        }
        if (cur().type != TokenType::Newline)
            fail_here();
        ++m_i;
    }

    bool statement_ends() const
    {
        return cur().type == TokenType::Newline || is_op(";");
    }

    // Keyword statements are tried first. Everything else starts as an expression list and becomes
    // Assign, AugAssign, AnnAssign or Expr, depending on the token that follows it.
    SyntaxPtr simple_statement()
    {
        const FormulaToken& tok = cur();
        if (tok.type == TokenType::Name) {
            const auto w = tok.text;
            if (w == "return") {
                ++m_i;
                auto n = make(NodeKind::Return, tok);
                if (!statement_ends())
                    attach(*n, star_expressions());
                return n;
            }
            if (w == "pass" || w == "break" || w == "continue") {
                ++m_i;
                return make(w == "pass" ? NodeKind::Pass : w == "break" ? NodeKind::Break : NodeKind::Continue, tok);
            }
            if (w == "import")
                return import_statement();
            if (w == "from")
                return import_from_statement();
            if (w == "del") {
                ++m_i;
                auto n = make(NodeKind::Delete, tok);
                attach(*n, target_list(NodeKind::Del));
                return n;
            }
            if (w == "assert") {
                ++m_i;
                auto n = make(NodeKind::Assert, tok);
                attach(*n, expression());
                if (accept_op(","))
                    attach(*n, expression());
                return n;
            }
            if (w == "raise") {
                ++m_i;
                auto n = make(NodeKind::Raise, tok);
                if (!statement_ends()) {
                    attach(*n, expression());
                    if (accept_kw("from"))
                        attach(*n, expression());
                }
                return n;
            }
            if (w == "global" || w == "nonlocal") {
                ++m_i;
                // Each listed name is checked to be a name token, but the node gets no children
                // from them.
                auto n = make(w == "global" ? NodeKind::Global : NodeKind::Nonlocal, tok);
                do
                    name_token();
                while (accept_op(","));
                return n;
            }
            if (w == "yield") {
                auto n = make(NodeKind::Expr, tok);
                attach(*n, yield_expression());
                return n;
            }
        }
        auto first = star_expressions();
        // In "a = b = 1" every part but the last is a target set to Store, so the children are a,
        // b, 1 and the last child is always the value.
        if (is_op("=")) {
            auto n = make(NodeKind::Assign, tok);
            std::vector<SyntaxPtr> parts;
            parts.push_back(std::move(first));
            while (accept_op("="))
                parts.push_back(is_kw("yield") ? yield_expression() : star_expressions());
            for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
                set_context(*parts[i], NodeKind::Store);
                attach(*n, std::move(parts[i]));
            }
            attach(*n, std::move(parts.back()));
            return n;
        }
        for (const auto& o : AUG_ASSIGN) {
            if (is_op(o.text)) {
                const FormulaToken& op_tok = cur();
                ++m_i;
                // Only a single name, attribute or subscript may be augmented. "a, b += 1" fails
                // here, before set_context runs.
                if (first->kind != NodeKind::Name && first->kind != NodeKind::Attribute &&
                    first->kind != NodeKind::Subscript)
                    fail("illegal expression for augmented assignment", tok);
                set_context(*first, NodeKind::Store);
                auto n = make(NodeKind::AugAssign, tok);
                attach(*n, std::move(first));
                attach(*n, op_node(o.kind, op_tok));
                attach(*n, is_kw("yield") ? yield_expression() : star_expressions());
                return n;
            }
        }
        // "x: int = 1" gives AnnAssign(x in Store context, int, 1); the value is optional.
        if (accept_op(":")) {
            set_context(*first, NodeKind::Store);
            auto n = make(NodeKind::AnnAssign, tok);
            attach(*n, std::move(first));
            attach(*n, expression());
            if (accept_op("="))
                attach(*n, star_expressions());
            return n;
        }
        auto n = make(NodeKind::Expr, tok);
        attach(*n, std::move(first));
        return n;
    }

    // Joins "a.b.c" into one string, checking that each part is a name.
    std::string dotted_name()
    {
        std::string name = name_token();
        while (accept_op("."))
            name += "." + name_token();
        return name;
    }

    // The alias text is the imported name. A following "as" name is checked but not kept in the
    // node.
    SyntaxPtr alias_node(bool dotted)
    {
        const FormulaToken& tok = cur();
        auto a = make(NodeKind::alias, tok);
        a->text = dotted ? dotted_name() : name_token();
        if (accept_kw("as"))
            name_token();
        return a;
    }

    SyntaxPtr import_statement()
    {
        auto n = make(NodeKind::Import, cur());
        ++m_i;
        do
            attach(*n, alias_node(true));
        while (accept_op(","));
        return n;
    }

    // Leading dots are counted one per token, "..." included. The module name is read but not
    // stored, and the children are alias nodes only. "from . import x" is accepted while "from
    // import x" fails. "*" gives a single alias whose text is "*", and a parenthesised list may
    // end with a comma.
    SyntaxPtr import_from_statement()
    {
        auto n = make(NodeKind::ImportFrom, cur());
        ++m_i;
        bool any = false;
        while (is_op(".") || is_op("...")) {
            ++m_i;
            any = true;
        }
        if (!is_kw("import"))
            dotted_name();
        else if (!any)
            fail_here();
        expect_kw("import");
        if (is_op("*")) {
            auto a = make(NodeKind::alias, cur());
            a->text = "*";
            ++m_i;
            attach(*n, std::move(a));
            return n;
        }
        const bool paren = accept_op("(");
        do {
            if (paren && is_op(")"))
                break;
            attach(*n, alias_node(false));
        } while (accept_op(","));
        if (paren)
            expect_op(")");
        return n;
    }

    // count is the number of body statements. The children are the test, the body, then either one
    // nested If for an elif or the else statements, so everything after 1 + count children is the
    // orelse.
    SyntaxPtr if_statement()
    {
        const FormulaToken& tok = cur();
        ++m_i;
        auto n = make(NodeKind::If, tok);
        attach(*n, named_expression());
        expect_op(":");
        auto body = block(tok);
        n->count = static_cast<std::uint32_t>(body.size());
        attach_all(*n, body);
        if (is_kw("elif")) {
            attach(*n, if_statement());
        } else if (is_kw("else")) {
            const FormulaToken& else_tok = cur();
            ++m_i;
            expect_op(":");
            auto orelse = block(else_tok);
            attach_all(*n, orelse);
        }
        return n;
    }

    // Appends the else statements of a loop or try to its node without any marker; the count
    // stored earlier is what separates them from the body.
    void else_block(SyntaxNode& n)
    {
        if (!is_kw("else"))
            return;
        const FormulaToken& tok = cur();
        ++m_i;
        expect_op(":");
        auto orelse = block(tok);
        attach_all(n, orelse);
    }

    // A While node holds its test, a For node its target and iterable. Then come count body
    // statements and any else statements.
    SyntaxPtr loop_statement()
    {
        const FormulaToken& tok = cur();
        ++m_i;
        SyntaxPtr n;
        if (tok.text == "while") {
            n = make(NodeKind::While, tok);
            attach(*n, named_expression());
        } else {
            n = make(NodeKind::For, tok);
            attach(*n, target_list(NodeKind::Store));
            expect_kw("in");
            attach(*n, star_expressions());
        }
        expect_op(":");
        auto body = block(tok);
        n->count = static_cast<std::uint32_t>(body.size());
        attach_all(*n, body);
        else_block(*n);
        return n;
    }

    // One withitem per comma-separated item, each holding the context expression and an optional
    // target. The body follows the items and has no count.
    SyntaxPtr with_statement(NodeKind kind)
    {
        const FormulaToken& tok = cur();
        ++m_i;
        auto n = make(kind, tok);
        do {
            auto item = make(NodeKind::withitem, cur());
            attach(*item, expression());
            if (accept_kw("as"))
                attach(*item, target_list(NodeKind::Store));
            attach(*n, std::move(item));
        } while (accept_op(","));
        expect_op(":");
        auto body = block(tok);
        attach_all(*n, body);
        return n;
    }

    // The children are count body statements, the handlers, the else statements (read only when
    // there is a handler), then the finally statements. A "*" after except is consumed and leaves
    // no trace. A try with neither except nor finally fails.
    SyntaxPtr try_statement()
    {
        const FormulaToken& tok = cur();
        ++m_i;
        auto n = make(NodeKind::Try, tok);
        expect_op(":");
        auto body = block(tok);
        n->count = static_cast<std::uint32_t>(body.size());
        attach_all(*n, body);
        bool handlers = false;
        while (is_kw("except")) {
            const FormulaToken& ex = cur();
            ++m_i;
            accept_op("*");
            auto h = make(NodeKind::ExceptHandler, ex);
            if (!is_op(":")) {
                attach(*h, expression());
                if (accept_kw("as"))
                    h->text = name_token();
            }
            expect_op(":");
            auto hb = block(ex);
            attach_all(*h, hb);
            attach(*n, std::move(h));
            handlers = true;
        }
        if (handlers)
            else_block(*n);
        if (is_kw("finally")) {
            const FormulaToken& fin = cur();
            ++m_i;
            expect_op(":");
            auto fb = block(fin);
            attach_all(*n, fb);
        } else if (!handlers) {
            fail("expected 'except' or 'finally' block", cur());
        }
        return n;
    }

    // The children are the arguments node, count body statements, the decorators, then the return
    // annotation when there is one. The parameter list counts one nesting level.
    SyntaxPtr function_definition(NodeKind kind, std::vector<SyntaxPtr> decorators)
    {
        const FormulaToken& tok = cur();
        ++m_i;
        auto n = make(kind, tok);
        n->text = name_token();
        expect_op("(");
        {
            Nest nest(*this);
            attach(*n, parameters(true, ")"));
        }
        expect_op(")");
        SyntaxPtr returns;
        if (accept_op("->"))
            returns = expression();
        expect_op(":");
        auto body = block(tok);
        n->count = static_cast<std::uint32_t>(body.size());
        attach_all(*n, body);
        attach_all(*n, decorators);
        if (returns)
            attach(*n, std::move(returns));
        return n;
    }

    SyntaxPtr class_definition(std::vector<SyntaxPtr> decorators)
    {
        const FormulaToken& tok = cur();
        ++m_i;
        auto n = make(NodeKind::ClassDef, tok);
        n->text = name_token();
        if (is_op("(")) {
            const FormulaToken& open = cur();
            ++m_i;
            // Read the bases like call arguments, then move them over.
            auto args = call(make(NodeKind::Name, open), open);
            // children[0] is the Name node passed as the callee, so copying starts at index 1: the
            // bases come first, then the keywords, and they sit ahead of the body and the
            // decorators.
            for (std::size_t i = 1; i < args->children.size(); ++i)
                attach(*n, std::move(args->children[i]));
        }
        expect_op(":");
        auto body = block(tok);
        attach_all(*n, body);
        attach_all(*n, decorators);
        return n;
    }

    // Decorators are allowed only before "async def". An async for is read by loop_statement,
    // which reads its own 'for' token, and is then relabelled.
    SyntaxPtr async_statement(std::vector<SyntaxPtr> decorators)
    {
        ++m_i;  // async
        if (is_kw("def"))
            return function_definition(NodeKind::AsyncFunctionDef, std::move(decorators));
        if (!decorators.empty())
            fail_here();
        if (is_kw("with"))
            return with_statement(NodeKind::AsyncWith);
        if (is_kw("for")) {
            auto n = loop_statement();
            n->kind = NodeKind::AsyncFor;
            return n;
        }
        fail_here();
    }

    // Each decorator is an expression alone on its line. Only def, class or async def may follow
    // the decorators.
    SyntaxPtr decorated()
    {
        std::vector<SyntaxPtr> decorators;
        while (accept_op("@")) {
            decorators.push_back(named_expression());
            if (cur().type != TokenType::Newline)
                fail_here();
            ++m_i;
        }
        if (is_kw("def"))
            return function_definition(NodeKind::FunctionDef, std::move(decorators));
        if (is_kw("class"))
            return class_definition(std::move(decorators));
        if (is_kw("async"))
            return async_statement(std::move(decorators));
        fail_here();
    }

    // The token list must outlive the Reader; m_i only moves forward.
    const Tokens& m_t;
    std::size_t m_i = 0;
    // The current nesting level, raised and lowered by Nest.
    int m_depth = 0;
};

// An outcome with the lexer's error and no tree.
ParseOutcome lex_failure(const FormulaLexer& lexer)
{
    ParseOutcome out;
    out.error = lexer.error();
    return out;
}

} // namespace

// An expression-form formula: "1 +" fails with the Reader's position, and lexer errors come back
// unchanged.
ParseOutcome FormulaParser::parse_expression(std::string_view text)
{
    FormulaLexer lexer(text);
    if (!lexer.run())
        return lex_failure(lexer);
    ParseOutcome out;
    try {
        Reader reader(lexer.tokens());
        out.tree = reader.expression_root();
    } catch (const ParseFailure& f) {
        // Clears the tree so that a failed outcome carries only the error.
        out.tree.reset();
        out.error = f.error;
    }
    return out;
}

// The statement form: the statements become the body of a FunctionDef named "formula" whose
// arguments are params, in order, inside a Module. The count of the FunctionDef is the number of
// statements.
ParseOutcome FormulaParser::parse_body(std::string_view text, const std::vector<std::string>& params)
{
    FormulaLexer lexer(text);
    if (!lexer.run())
        return lex_failure(lexer);
    ParseOutcome out;
    try {
        Reader reader(lexer.tokens());
        const FormulaToken origin{TokenType::End, {}, 1, 1};
        auto module = reader.make(NodeKind::Module, origin);
        auto frame = reader.make(NodeKind::FunctionDef, origin);
        frame->text = "formula";
        auto arguments = reader.make(NodeKind::arguments, origin);
        for (const auto& p : params) {
            auto a = reader.make(NodeKind::arg, origin);
            a->text = p;
            reader.attach(*arguments, std::move(a));
        }
        reader.attach(*frame, std::move(arguments));
        std::vector<SyntaxPtr> body;
        reader.statements_into(body);
        if (body.empty())
            reader.fail("expected a statement", origin);
        frame->count = static_cast<std::uint32_t>(body.size());
        for (auto& s : body)
            reader.attach(*frame, std::move(s));
        reader.attach(*module, std::move(frame));
        out.tree = std::move(module);
    } catch (const ParseFailure& f) {
        out.tree.reset();
        out.error = f.error;
    }
    return out;
}

} // namespace zarn
