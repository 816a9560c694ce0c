// The expression half of the formula reader, and the targets of assignments, loops and del.

#include "formula/FormulaReader.h"

#include <utility>

namespace zarn {

// Reads formula expressions by recursive descent over the token array indexed by _i. Each
// precedence level calls the next tighter one and wraps the result when its own operator follows.
// The levels run from conditional expressions and lambdas through or, and, not, comparisons, the
// bitwise and arithmetic operators, unary signs, ** and await, down to trailers and atoms. Each
// method starts at cur() and leaves _i past what it consumed. Tuple, List, Starred, Attribute and
// Subscript nodes end with a Load context child, which target_list rewrites through set_context
// for stores and deletes. tuple_of builds a Tuple from parsed items, placed at the first item when
// there is one.
SyntaxPtr FormulaReader::tuple_of(std::vector<SyntaxPtr> items, const FormulaToken& at)
{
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
bool FormulaReader::ends_expression_list() const
{
    // Literals, and the names and operators that can start an operand, return false, so the list
    // goes on. Any other keyword (in, for, if and so on), a closing bracket, '=' or any other
    // token type returns true, and the trailing comma then closes the list.
    const auto& c = cur();
    switch (c.type) {
    case TokenType::Number:
    case TokenType::String: return false;
    case TokenType::Name:
        return is_keyword_name(c.text) && c.text != "True" && c.text != "False" && c.text != "None"
            && c.text != "not" && c.text != "lambda" && c.text != "await";
    case TokenType::Op:
        return !(c.text == "(" || c.text == "[" || c.text == "{" || c.text == "-" || c.text == "+"
            || c.text == "~" || c.text == "..." || c.text == "*");
    default: return true;
    }
}

// expression (',' expression)* [','] — the whole of an expression-form formula
SyntaxPtr FormulaReader::expressions()
{
    return expression_list(&FormulaReader::expression);
}
SyntaxPtr FormulaReader::star_expressions()
{
    return expression_list(&FormulaReader::star_expression);
}

// One item alone, or several separated by commas (a trailing comma allowed) as a tuple.
SyntaxPtr FormulaReader::expression_list(SyntaxPtr (FormulaReader::*item)())
{
    const FormulaToken& start = cur();
    auto first = (this->*item)();
    // A single item comes back unwrapped, so 'a' stays a Name while 'a,' is a one-item Tuple. For
    // 'a, b,' the loop stops at the last comma because ends_expression_list finds nothing that
    // could start a third item.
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

// Consumes the '*' at cur() and parses its operand at the level passed in. Most callers pass
// bitwise_or, so an unparenthesised comparison or boolean expression cannot be starred; call
// arguments pass expression instead.
SyntaxPtr FormulaReader::starred(SyntaxPtr (FormulaReader::*inner)())
{
    const FormulaToken& tok = cur();
    ++_i;
    Nest nest(*this);
    auto s = make(NodeKind::Starred, tok);
    attach(*s, (this->*inner)());
    attach(*s, ctx(NodeKind::Load, tok));
    return s;
}

SyntaxPtr FormulaReader::star_expression()
{
    if (is_op("*"))
        return starred(&FormulaReader::bitwise_or);
    return expression();
}

SyntaxPtr FormulaReader::star_named_expression()
{
    if (is_op("*"))
        return starred(&FormulaReader::bitwise_or);
    return named_expression();
}

SyntaxPtr FormulaReader::named_expression()
{
    // With one token of look-ahead, only a plain name directly followed by ':=' becomes a
    // NamedExpr, so 'a.b := 1' parses 'a.b' and leaves ':=' to the caller. The target gets a Store
    // context, and _i skips both tokens before the value is read.
    if (is_name() && ahead().type == TokenType::Op && ahead().text == ":=") {
        const FormulaToken& tok = cur();
        auto n = make(NodeKind::NamedExpr, tok);
        auto target = make(NodeKind::Name, tok);
        target->text = std::string(tok.text);
        attach(*target, ctx(NodeKind::Store, tok));
        _i += 2;
        attach(*n, std::move(target));
        attach(*n, expression());
        return n;
    }
    return expression();
}

SyntaxPtr FormulaReader::expression()
{
    Nest nest(*this);
    if (is_kw("lambda"))
        return lambda();
    auto body = disjunction();
    if (!is_kw("if"))
        return body;
    // The body is parsed before 'if' is seen, then the test, then the else branch. Because the
    // else branch recurses into expression, the form is right-associative: 'a if b else c if d
    // else e' nests in the else branch.
    const FormulaToken& tok = cur();
    ++_i;
    auto test = disjunction();
    if (!is_kw("else"))
        fail("expected 'else' after 'if' expression", cur());
    ++_i;
    auto orelse = expression();
    // Children are ordered test, body, orelse, which differs from the source order, and the node
    // takes the body's position because the body comes first in the text.
    auto n = make(NodeKind::IfExp, tok);
    n->line = body->line;
    n->column = body->column;
    attach(*n, std::move(test));
    attach(*n, std::move(body));
    attach(*n, std::move(orelse));
    return n;
}

SyntaxPtr FormulaReader::lambda()
{
    const FormulaToken& tok = cur();
    ++_i;
    auto n = make(NodeKind::Lambda, tok);
    // The parameters end at ':' and take no annotations, because a ':' after a name here closes
    // the list.
    attach(*n, parameters(false, ":"));
    expect_op(":");
    attach(*n, expression());
    return n;
}

// A run of one operator is flattened, so 'a or b or c' gives one BoolOp with children [Or, a, b,
// c] rather than nested pairs. A single operand with no keyword after it is returned as is.
SyntaxPtr FormulaReader::bool_chain(const char* word, NodeKind op, SyntaxPtr (FormulaReader::*inner)())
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

SyntaxPtr FormulaReader::disjunction()
{
    return bool_chain("or", NodeKind::Or, &FormulaReader::conjunction);
}
SyntaxPtr FormulaReader::conjunction()
{
    return bool_chain("and", NodeKind::And, &FormulaReader::inversion);
}

SyntaxPtr FormulaReader::inversion()
{
    // 'not' recurses into inversion, so 'not not x' nests two UnaryOps. It binds looser than
    // comparisons, so 'not a < b' negates the whole comparison.
    if (!is_kw("not"))
        return comparison();
    const FormulaToken& tok = cur();
    ++_i;
    Nest nest(*this);
    auto n = make(NodeKind::UnaryOp, tok);
    attach(*n, op_node(NodeKind::Not, tok));
    attach(*n, inversion());
    return n;
}

// Advances past the operator and stores its kind, or returns false without moving. An Op token
// outside the table is never a comparison. 'not' counts only when 'in' follows, so a lone 'not' is
// left for the caller, and 'is' takes an optional 'not'.
bool FormulaReader::comparison_operator(NodeKind& kind)
{
    const auto& c = cur();
    if (c.type == TokenType::Op) {
        static constexpr BinaryOperator OPS[] = {{"==", NodeKind::Eq}, {"!=", NodeKind::NotEq},
            {"<", NodeKind::Lt}, {"<=", NodeKind::LtE}, {">", NodeKind::Gt}, {">=", NodeKind::GtE}};
        for (const auto& o : OPS)
            if (c.text == o.text) {
                kind = o.kind;
                ++_i;
                return true;
            }
        return false;
    }
    if (is_kw("in")) {
        kind = NodeKind::In;
        ++_i;
        return true;
    }
    if (is_kw("not") && ahead().type == TokenType::Name && ahead().text == "in") {
        kind = NodeKind::NotIn;
        _i += 2;
        return true;
    }
    if (is_kw("is")) {
        ++_i;
        kind = accept_kw("not") ? NodeKind::IsNot : NodeKind::Is;
        return true;
    }
    return false;
}

// A chain keeps one node: 'a < b <= c' gives a Compare with count 2 and children [a, Lt, LtE, b,
// c]. All operators come before all right operands, so count tells where the operands begin.
SyntaxPtr FormulaReader::comparison()
{
    auto left = bitwise_or();
    std::vector<SyntaxPtr> ops, rights;
    NodeKind kind{};
    while (true) {
        // The token is taken before comparison_operator advances, so each operator node is placed
        // at its own token.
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

// Builds left-associative trees, so 'a - b - c' becomes binop(binop(a, Sub, b), Sub, c). Operator
// texts are matched whole against the token, so '//' and '/' are separate entries, and a token
// such as '**' or '==' matches nothing here and ends the loop.
template <std::size_t N>
SyntaxPtr FormulaReader::left_chain(const BinaryOperator (&ops)[N], SyntaxPtr (FormulaReader::*inner)())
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
        ++_i;
        left = binop(std::move(left), found->kind, tok, (this->*inner)());
    }
    return left;
}

// From here down to factor, each level lists only its own operators and names the next tighter
// level. This order sets precedence: | is loosest, and * / // % @ bind tightest before the unary
// signs.
SyntaxPtr FormulaReader::bitwise_or()
{
    static constexpr BinaryOperator OPS[] = {{"|", NodeKind::BitOr}};
    return left_chain(OPS, &FormulaReader::bitwise_xor);
}
SyntaxPtr FormulaReader::bitwise_xor()
{
    static constexpr BinaryOperator OPS[] = {{"^", NodeKind::BitXor}};
    return left_chain(OPS, &FormulaReader::bitwise_and);
}
SyntaxPtr FormulaReader::bitwise_and()
{
    static constexpr BinaryOperator OPS[] = {{"&", NodeKind::BitAnd}};
    return left_chain(OPS, &FormulaReader::shift);
}
SyntaxPtr FormulaReader::shift()
{
    static constexpr BinaryOperator OPS[] = {{"<<", NodeKind::LShift}, {">>", NodeKind::RShift}};
    return left_chain(OPS, &FormulaReader::sum);
}
SyntaxPtr FormulaReader::sum()
{
    static constexpr BinaryOperator OPS[] = {{"+", NodeKind::Add}, {"-", NodeKind::Sub}};
    return left_chain(OPS, &FormulaReader::term);
}
SyntaxPtr FormulaReader::term()
{
    static constexpr BinaryOperator OPS[] = {{"*", NodeKind::Mult}, {"/", NodeKind::Div},
        {"//", NodeKind::FloorDiv}, {"%", NodeKind::Mod}, {"@", NodeKind::MatMult}};
    return left_chain(OPS, &FormulaReader::factor);
}

// Unary -, + and ~ stack by recursing into factor, and their operand is parsed at power level, so
// '-x ** 2' reads as -(x ** 2).
SyntaxPtr FormulaReader::factor()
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
    ++_i;
    Nest nest(*this);
    auto n = make(NodeKind::UnaryOp, tok);
    attach(*n, op_node(op, tok));
    attach(*n, factor());
    return n;
}

// ** binds tighter than a unary operator on its left and takes one on its right.
SyntaxPtr FormulaReader::power()
{
    auto base = await_primary();
    if (!is_op("**"))
        return base;
    const FormulaToken& tok = cur();
    ++_i;
    Nest nest(*this);
    // The exponent is parsed by factor, which reaches power again, so ** is right-associative: '2
    // ** 3 ** 2' is 2 ** (3 ** 2), and '2 ** -1' is accepted.
    return binop(std::move(base), NodeKind::Pow, tok, factor());
}

SyntaxPtr FormulaReader::await_primary()
{
    if (!is_kw("await"))
        return primary();
    const FormulaToken& tok = cur();
    ++_i;
    Nest nest(*this);
    auto n = make(NodeKind::Await, tok);
    attach(*n, primary());
    return n;
}

// Trailers apply left to right to the value built so far, so 'a.b(c)[d]' becomes
// Subscript(Call(Attribute(a, b), c), d). Each new node takes the position where the chain starts,
// not that of its '.', '(' or '['.
SyntaxPtr FormulaReader::primary()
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

// Entered with '(' already consumed. Arguments are sorted into positional ones, including *x, and
// keyword ones, where '**x' is a keyword node with no name. Children are func, then args, then
// keywords, and count holds the number of args.
SyntaxPtr FormulaReader::call(SyntaxPtr func, const FormulaToken& open)
{
    auto n = make(NodeKind::Call, open);
    n->line = func->line;
    n->column = func->column;
    std::vector<SyntaxPtr> args, keywords;
    bool keyword_unpacking = false;
    while (!is_op(")")) {
        const FormulaToken& tok = cur();
        if (is_op("*")) {
            args.push_back(starred(&FormulaReader::expression));
        } else if (accept_op("**")) {
            auto k = make(NodeKind::keyword, tok);
            attach(*k, expression());
            keywords.push_back(std::move(k));
            keyword_unpacking = true;
        } else if (is_name() && ahead().type == TokenType::Op && ahead().text == "=") {
            auto k = make(NodeKind::keyword, tok);
            k->text = std::string(tok.text);
            _i += 2;
            attach(*k, expression());
            keywords.push_back(std::move(k));
        } else {
            auto value = named_expression();
            // An unparenthesised generator must be the only argument: 'f(x for x in y)' is
            // accepted, while 'f(1, x for x in y)' and 'f(x for x in y, 1)' both fail.
            if (is_kw("for") || is_kw("async")) {
                value = comprehension_node(NodeKind::GeneratorExp, std::move(value), tok);
                if (!args.empty() || !keywords.empty() || !is_op(")"))
                    fail("generator expression must be parenthesized", tok);
            }
            // Only plain positional arguments are checked against earlier keywords; a '*x'
            // argument after a keyword is kept.
            if (!keywords.empty())
                fail(keyword_unpacking ? "positional argument follows keyword argument unpacking"
                                       : "positional argument follows keyword argument",
                    tok);
            args.push_back(std::move(value));
        }
        // A trailing comma before ')' is allowed because the loop tests for ')' again at its top.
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

// 'a[i, j]' gets a Tuple of slice items as its index, while 'a[i]' and 'a[i:j]' pass the single
// item through. A trailing comma, as in 'a[i,]', still makes a tuple.
SyntaxPtr FormulaReader::slices()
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

SyntaxPtr FormulaReader::slice_item()
{
    const FormulaToken& tok = cur();
    SyntaxPtr lower;
    if (!is_op(":")) {
        if (is_op("*"))
            return starred(&FormulaReader::bitwise_or);
        lower = named_expression();
        if (!is_op(":"))
            return lower;
    }
    // count records which parts are present, with bit 1 for lower, 2 for upper and 4 for step, and
    // only those children are attached, in that order. 'a[1::2]' gives count 1|4 = 5 with children
    // [1, 2], and 'a[:]' gives count 0 with no children.
    auto n = make(NodeKind::Slice, tok);
    ++_i;  // ':'
    if (lower) {
        n->count |= 1u;
        attach(*n, std::move(lower));
    }
    const auto at_end = [this] { return is_op("]") || is_op(",") || is_op(":"); };
    if (!at_end()) {
        n->count |= 2u;
        attach(*n, expression());
    }
    // The second ':' is optional. A step is read only when something other than ']' or ',' follows
    // it, so 'a[1:2:]' has no step.
    if (accept_op(":") && !is_op("]") && !is_op(",")) {
        n->count |= 4u;
        attach(*n, expression());
    }
    return n;
}

SyntaxPtr FormulaReader::constant(ConstantKind kind, const FormulaToken& tok)
{
    auto n = make(NodeKind::Constant, tok);
    n->constant = kind;
    n->text = std::string(tok.text);
    ++_i;
    return n;
}

// Decides the kind from the literal text alone, and the text must not be empty because back() is
// read. The 0x/0o/0b test runs before the '.eE' test, so the digit in '0xE' is not taken as an
// exponent. '1e3' and '2.' become Fraction, and '3j' becomes Imaginary.
ConstantKind FormulaReader::number_kind(std::string_view text)
{
    if (text.back() == 'j' || text.back() == 'J')
        return ConstantKind::Imaginary;
    if (text.size() > 1 && text[0] == '0' && text.find_first_of("xXoObB") == 1)
        return ConstantKind::Integer;
    if (text.find_first_of(".eE") != std::string_view::npos)
        return ConstantKind::Fraction;
    return ConstantKind::Integer;
}

SyntaxPtr FormulaReader::strings()
{
    const FormulaToken& first = cur();
    bool formatted = false, bytes = false, text = false;
    std::string source;
    // Adjacent literals join into one node whose text is the raw source of each piece, prefix and
    // quotes included, separated by one space. The prefix is everything before the first quote.
    // One f or F anywhere in the run makes the whole node a JoinedStr, and once both a bytes and a
    // non-bytes piece have been seen, parsing fails at the piece that mixed them.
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
        ++_i;
    }
    auto n = make(formatted ? NodeKind::JoinedStr : NodeKind::Constant, first);
    n->constant = bytes ? ConstantKind::Bytes : ConstantKind::Text;
    n->text = std::move(source);
    return n;
}

SyntaxPtr FormulaReader::atom()
{
    const FormulaToken& tok = cur();
    switch (tok.type) {
    case TokenType::Number: return constant(number_kind(tok.text), tok);
    case TokenType::String: return strings();
    case TokenType::Name:
        // True, False and None become Constants before the keyword check, because they are keyword
        // names too. Any other keyword cannot start an operand.
        if (tok.text == "True")
            return constant(ConstantKind::True, tok);
        if (tok.text == "False")
            return constant(ConstantKind::False, tok);
        if (tok.text == "None")
            return constant(ConstantKind::None, tok);
        if (is_keyword_name(tok.text))
            fail_here();
        ++_i;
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
    default: fail_here();
    }
}

SyntaxPtr FormulaReader::parenthesised()
{
    // There are four shapes. '()' is an empty Tuple, then '(yield ...)', then a generator '(x for
    // ...)', and '(x)', which returns x itself so the parentheses only group. '(x,)' and '(x, y)'
    // give a Tuple placed at the '(' rather than at its first item.
    const FormulaToken& open = cur();
    ++_i;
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
        // A lone starred item such as '(*a)' is rejected, while '(*a,)' is a valid one-item tuple.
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

SyntaxPtr FormulaReader::list_display()
{
    const FormulaToken& open = cur();
    ++_i;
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
    // Even '[]' gets the Load context child, which set_context needs for '[a, b] = ...'. The
    // comprehension path above returns a ListComp without one.
    attach(*n, ctx(NodeKind::Load, open));
    return n;
}

SyntaxPtr FormulaReader::brace_display()
{
    // The first item decides the form. '{}' is an empty Dict, '{**d ...}' goes straight to
    // dict_rest, an item with no ':' starts a set or set comprehension, and 'k: v' starts a dict
    // or dict comprehension.
    const FormulaToken& open = cur();
    ++_i;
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
            // DictComp children are the key, then the value, then one comprehension node for each
            // for clause.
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

// Keys and values are kept in separate lists, and marks records each entry in order: 'k' for a
// key: value pair, '*' for '**' unpacking, which has a value but no key. For '{a: 1, **b}' keys
// are [a], values [1, b] and marks "k*". finish_dict stores marks as text, the key count as count,
// and all keys then all values as children.
SyntaxPtr FormulaReader::dict_rest(const FormulaToken& open, SyntaxPtr key, SyntaxPtr value)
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

SyntaxPtr FormulaReader::finish_dict(const FormulaToken& open, std::vector<SyntaxPtr>& keys,
    std::vector<SyntaxPtr>& values, std::string& marks)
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

SyntaxPtr FormulaReader::comprehension_node(NodeKind kind, SyntaxPtr element, const FormulaToken& at)
{
    auto n = make(kind, at);
    attach(*n, std::move(element));
    comprehensions(*n);
    return n;
}

// Each for clause becomes a comprehension node with children target, iterable, then its if
// filters. The iterable and filters are read by disjunction, so an unparenthesised conditional
// expression or lambda is not taken, and a following 'if' starts a filter. target_list with Store
// stops before 'in'.
void FormulaReader::comprehensions(SyntaxNode& owner)
{
    while (is_kw("for") || (is_kw("async") && ahead().text == "for")) {
        accept_kw("async");
        const FormulaToken& tok = cur();
        ++_i;
        auto c = make(NodeKind::comprehension, tok);
        attach(*c, target_list(NodeKind::Store));
        expect_kw("in");
        attach(*c, disjunction());
        while (accept_kw("if"))
            attach(*c, disjunction());
        attach(owner, std::move(c));
    }
}

// A bare 'yield' is recognised when the next token cannot begin an expression, such as ')'.
// Otherwise the values are read as star_expressions, so 'yield a, b' yields a Tuple.
SyntaxPtr FormulaReader::yield_expression()
{
    const FormulaToken& tok = cur();
    ++_i;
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
SyntaxPtr FormulaReader::parameters(bool annotations, std::string_view end)
{
    // Collects parameters into groups, then attaches children in the fixed order posonly, args,
    // vararg, kwonly, kw_defaults, kwarg, defaults. For 'a, /, b=1, *c, d, e=2, **f' that order is
    // a, b, c, d, e, 2, f, 1. kw_defaults gets entries only for keyword-only parameters that have
    // a default.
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
        // '/' turns every parameter read so far into a positional-only one. It needs at least one
        // parameter before it, must come before '*', and may appear only once.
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
            // The rule on default order applies only before '*'; keyword-only parameters may mix
            // with and without defaults in any order.
            if (accept_op("=")) {
                (star ? kw_defaults : defaults).push_back(expression());
            } else if (!star && !defaults.empty()) {
                fail("non-default argument follows default argument", cur());
            }
            (star ? kwonly : args).push_back(std::move(a));
        }
        // Once '**kw' is read, anything other than the closing token fails.
        if (kwarg && !is_op(end))
            fail("arguments cannot follow var-keyword argument", cur());
        if (!accept_op(","))
            break;
    }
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

// Sets the last child of a target, its context, to Store or Del. It recurses into a Starred's
// operand and into each item of a Tuple or List. The value inside an Attribute or Subscript keeps
// Load, so in 'a.b = 1' only the attribute is stored. Any other node kind throws a message naming
// that kind, placed at that node.
void FormulaReader::set_context(SyntaxNode& n, NodeKind context)
{
    switch (n.kind) {
    case NodeKind::Name:
    case NodeKind::Attribute:
    case NodeKind::Subscript: n.children.back()->kind = context; return;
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
        throw FormulaParseFailure{
            {std::string(context == NodeKind::Del ? "cannot delete " : "cannot assign to ") + what, n.line,
                n.column}};
    }
    }
}

// Items are parsed at bitwise_or level, below comparisons, so in 'for x in y' the 'in' is not
// swallowed as a membership test. After a trailing comma the list also ends at 'in'. set_context
// then marks the result and throws for targets such as literals or calls.
SyntaxPtr FormulaReader::target_list(NodeKind context)
{
    const FormulaToken& start = cur();
    auto one = [&]() { return is_op("*") ? starred(&FormulaReader::bitwise_or) : bitwise_or(); };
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

}  // namespace zarn
