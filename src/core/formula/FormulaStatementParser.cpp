// The statement half of the formula reader: blocks, simple and compound statements.

#include "formula/FormulaReader.h"

#include <utility>

namespace zarn {

namespace {

// Augmented-assignment spellings mapped to the operator kind recorded under AugAssign.
// simple_statement tries them in order. is_op compares whole token texts, so "<<=" never matches a
// shorter entry.
constexpr BinaryOperator AUG_ASSIGN[] = {
    {"+=", NodeKind::Add},
    {"-=", NodeKind::Sub},
    {"*=", NodeKind::Mult},
    {"@=", NodeKind::MatMult},
    {"/=", NodeKind::Div},
    {"%=", NodeKind::Mod},
    {"&=", NodeKind::BitAnd},
    {"|=", NodeKind::BitOr},
    {"^=", NodeKind::BitXor},
    {"<<=", NodeKind::LShift},
    {">>=", NodeKind::RShift},
    {"**=", NodeKind::Pow},
    {"//=", NodeKind::FloorDiv},
};

}  // namespace

std::vector<SyntaxPtr> FormulaReader::block(const FormulaToken& owner)
{
    std::vector<SyntaxPtr> out;
    // A body on its header's line, as in "if x: return 1", is one or more simple statements ending
    // at that line's Newline.
    if (cur().type != TokenType::Newline) {
        simple_statements(out);
        return out;
    }
    ++_i;
    if (cur().type != TokenType::Indent)
        fail("expected an indented block after '" + std::string(owner.text) + "' statement on line "
                + std::to_string(owner.line),
            cur());
    ++_i;
    // Each indented block counts as one nesting level, so deep blocks are limited by MAX_NESTING.
    Nest nest(*this);
    while (cur().type != TokenType::Dedent && cur().type != TokenType::End)
        statement(out);
    // Reaching End without a Dedent is accepted, so a block may close at the end of the text.
    if (cur().type == TokenType::Dedent)
        ++_i;
    return out;
}

void FormulaReader::attach_all(SyntaxNode& n, std::vector<SyntaxPtr>& items)
{
    for (auto& s : items)
        attach(n, std::move(s));
}

void FormulaReader::statement(std::vector<SyntaxPtr>& out)
{
    const FormulaToken& tok = cur();
    // An Indent where a statement should start is reported here instead of being parsed.
    if (tok.type == TokenType::Indent)
        fail("unexpected indent", tok);
    // Dispatches on the first token. Compound keywords and "@" go to their own readers, and
    // anything else is read as a line of simple statements.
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

void FormulaReader::simple_statements(std::vector<SyntaxPtr>& out)
{
    while (true) {
        out.push_back(simple_statement());
        if (!accept_op(";"))
            break;
        // A Newline may follow ";", so "x = 1;" is accepted. Otherwise another simple statement is
        // read.
        if (cur().type == TokenType::Newline)
            break;
    }
    // Anything left on the line after the statements is an error. The Newline is consumed only on
    // success.
    if (cur().type != TokenType::Newline)
        fail_here();
    ++_i;
}

bool FormulaReader::statement_ends() const
{
    return cur().type == TokenType::Newline || is_op(";");
}

SyntaxPtr FormulaReader::simple_statement()
{
    const FormulaToken& tok = cur();
    if (tok.type == TokenType::Name) {
        const auto w = tok.text;
        if (w == "return") {
            ++_i;
            auto n = make(NodeKind::Return, tok);
            // A bare return has no child.
            if (!statement_ends())
                attach(*n, star_expressions());
            return n;
        }
        if (w == "pass" || w == "break" || w == "continue") {
            ++_i;
            return make(w == "pass" ? NodeKind::Pass
                    : w == "break"  ? NodeKind::Break
                                    : NodeKind::Continue,
                tok);
        }
        if (w == "import")
            return import_statement();
        if (w == "from")
            return import_from_statement();
        if (w == "del") {
            ++_i;
            auto n = make(NodeKind::Delete, tok);
            attach(*n, target_list(NodeKind::Del));
            return n;
        }
        if (w == "assert") {
            ++_i;
            auto n = make(NodeKind::Assert, tok);
            attach(*n, expression());
            if (accept_op(","))
                attach(*n, expression());
            return n;
        }
        if (w == "raise") {
            ++_i;
            auto n = make(NodeKind::Raise, tok);
            if (!statement_ends()) {
                attach(*n, expression());
                if (accept_kw("from"))
                    attach(*n, expression());
            }
            return n;
        }
        if (w == "global" || w == "nonlocal") {
            ++_i;
            auto n = make(w == "global" ? NodeKind::Global : NodeKind::Nonlocal, tok);
            // The names are checked and consumed but not stored in the node.
            do
                name_token();
            while (accept_op(","));
            return n;
        }
        if (w == "yield") {
            // The cursor stays on the keyword, as at the other yield_expression call sites, and
            // the result is wrapped in an Expr statement.
            auto n = make(NodeKind::Expr, tok);
            attach(*n, yield_expression());
            return n;
        }
    }
    // Anything else starts with an expression list. The token after it decides between assignment,
    // augmented assignment, annotation and a bare expression.
    auto first = star_expressions();
    if (is_op("=")) {
        auto n = make(NodeKind::Assign, tok);
        std::vector<SyntaxPtr> parts;
        parts.push_back(std::move(first));
        // For "a = b = 1", parts holds a, b and 1. Every part but the last is marked Store and
        // attached as a target, and the last is the value.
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
            ++_i;
            // Only a single name, attribute or subscript can be augmented. "a, b += 1" fails here,
            // with the error at the statement's start.
            if (first->kind != NodeKind::Name && first->kind != NodeKind::Attribute
                && first->kind != NodeKind::Subscript)
                fail("illegal expression for augmented assignment", tok);
            set_context(*first, NodeKind::Store);
            auto n = make(NodeKind::AugAssign, tok);
            attach(*n, std::move(first));
            attach(*n, op_node(o.kind, op_tok));
            attach(*n, is_kw("yield") ? yield_expression() : star_expressions());
            return n;
        }
    }
    // Covers "x: int" and "x: int = 1". The annotation is a plain expression, and the value is
    // optional.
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

std::string FormulaReader::dotted_name()
{
    std::string name = name_token();
    while (accept_op("."))
        name += "." + name_token();
    return name;
}

SyntaxPtr FormulaReader::alias_node(bool dotted)
{
    const FormulaToken& tok = cur();
    auto a = make(NodeKind::alias, tok);
    // The "as" name is read and checked but not kept in the node.
    a->text = dotted ? dotted_name() : name_token();
    if (accept_kw("as"))
        name_token();
    return a;
}

SyntaxPtr FormulaReader::import_statement()
{
    auto n = make(NodeKind::Import, cur());
    ++_i;
    do
        attach(*n, alias_node(true));
    while (accept_op(","));
    return n;
}

SyntaxPtr FormulaReader::import_from_statement()
{
    auto n = make(NodeKind::ImportFrom, cur());
    ++_i;
    bool any = false;
    // any records whether at least one "." or "..." token came before the module name.
    while (is_op(".") || is_op("...")) {
        ++_i;
        any = true;
    }
    // The module name is read and dropped. "from import x" fails, while "from . import x" is
    // accepted because of the dots.
    if (!is_kw("import"))
        dotted_name();
    else if (!any)
        fail_here();
    expect_kw("import");
    // "import *" becomes a single alias named "*", and no parentheses are read after it.
    if (is_op("*")) {
        auto a = make(NodeKind::alias, cur());
        a->text = "*";
        ++_i;
        attach(*n, std::move(a));
        return n;
    }
    const bool paren = accept_op("(");
    do {
        // Inside parentheses, a ")" ends the list before another alias, so a trailing comma as in
        // "from m import (a, b,)" is accepted.
        if (paren && is_op(")"))
            break;
        attach(*n, alias_node(false));
    } while (accept_op(","));
    if (paren)
        expect_op(")");
    return n;
}

SyntaxPtr FormulaReader::if_statement()
{
    // Each elif is read by a nested call: a long chain is as deep as nested blocks.
    Nest nest(*this);
    const FormulaToken& tok = cur();
    ++_i;
    auto n = make(NodeKind::If, tok);
    attach(*n, named_expression());
    expect_op(":");
    auto body = block(tok);
    // count marks how many children after the test belong to the true branch. The children after
    // them form the else part: either one nested If for elif, or the statements of else.
    n->count = static_cast<std::uint32_t>(body.size());
    attach_all(*n, body);
    if (is_kw("elif")) {
        // An elif becomes a nested If in the else part, read by a recursive call whose own Nest
        // counts its depth.
        attach(*n, if_statement());
    } else if (is_kw("else")) {
        const FormulaToken& else_tok = cur();
        ++_i;
        expect_op(":");
        auto orelse = block(else_tok);
        attach_all(*n, orelse);
    }
    return n;
}

void FormulaReader::else_block(SyntaxNode& n)
{
    if (!is_kw("else"))
        return;
    const FormulaToken& tok = cur();
    ++_i;
    expect_op(":");
    auto orelse = block(tok);
    attach_all(n, orelse);
}

SyntaxPtr FormulaReader::loop_statement()
{
    const FormulaToken& tok = cur();
    ++_i;
    SyntaxPtr n;
    // tok.text is "while" or "for" here. An "async for" also arrives with "for", since
    // async_statement has already consumed "async".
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
    // count marks the body. An optional else block follows it as further children.
    n->count = static_cast<std::uint32_t>(body.size());
    attach_all(*n, body);
    else_block(*n);
    return n;
}

SyntaxPtr FormulaReader::with_statement(NodeKind kind)
{
    const FormulaToken& tok = cur();
    ++_i;
    auto n = make(kind, tok);
    do {
        // Each withitem holds the context expression and, after "as", its target.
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

SyntaxPtr FormulaReader::try_statement()
{
    const FormulaToken& tok = cur();
    ++_i;
    auto n = make(NodeKind::Try, tok);
    expect_op(":");
    auto body = block(tok);
    n->count = static_cast<std::uint32_t>(body.size());
    attach_all(*n, body);
    bool handlers = false;
    while (is_kw("except")) {
        const FormulaToken& ex = cur();
        ++_i;
        // A "*" after except is accepted and not recorded.
        accept_op("*");
        auto h = make(NodeKind::ExceptHandler, ex);
        if (!is_op(":")) {
            attach(*h, expression());
            // The handler's bound name is kept in its text.
            if (accept_kw("as"))
                h->text = name_token();
        }
        expect_op(":");
        auto hb = block(ex);
        attach_all(*h, hb);
        attach(*n, std::move(h));
        handlers = true;
    }
    // else is recognised only after at least one handler. A "try:" followed directly by "else"
    // falls through to the except-or-finally error.
    if (handlers)
        else_block(*n);
    if (is_kw("finally")) {
        const FormulaToken& fin = cur();
        ++_i;
        expect_op(":");
        auto fb = block(fin);
        attach_all(*n, fb);
    } else if (!handlers) {
        fail("expected 'except' or 'finally' block", cur());
    }
    return n;
}

SyntaxPtr FormulaReader::function_definition(NodeKind kind, std::vector<SyntaxPtr> decorators)
{
    const FormulaToken& tok = cur();
    ++_i;
    auto n = make(kind, tok);
    n->text = name_token();
    expect_op("(");
    {
        // The parameter list is read one nesting level deeper.
        Nest nest(*this);
        attach(*n, parameters(true, ")"));
    }
    expect_op(")");
    SyntaxPtr returns;
    // The return annotation is read before the body but attached last.
    if (accept_op("->"))
        returns = expression();
    expect_op(":");
    auto body = block(tok);
    n->count = static_cast<std::uint32_t>(body.size());
    attach_all(*n, body);
    // The children end up in this order: parameters, the body (count of them), decorators, then
    // the optional return annotation.
    attach_all(*n, decorators);
    if (returns)
        attach(*n, std::move(returns));
    return n;
}

SyntaxPtr FormulaReader::class_definition(std::vector<SyntaxPtr> decorators)
{
    const FormulaToken& tok = cur();
    ++_i;
    auto n = make(NodeKind::ClassDef, tok);
    n->text = name_token();
    if (is_op("(")) {
        const FormulaToken& open = cur();
        ++_i;
        // Read the bases like call arguments, then move them over.
        auto args = call(make(NodeKind::Name, open), open);
        for (std::size_t i = 1; i < args->children.size(); ++i)
            attach(*n, std::move(args->children[i]));
    }
    expect_op(":");
    auto body = block(tok);
    attach_all(*n, body);
    attach_all(*n, decorators);
    return n;
}

SyntaxPtr FormulaReader::async_statement(std::vector<SyntaxPtr> decorators)
{
    // Consumes the keyword. async def keeps the decorators, while async with and async for refuse
    // them.
    ++_i;  // async
    if (is_kw("def"))
        return function_definition(NodeKind::AsyncFunctionDef, std::move(decorators));
    if (!decorators.empty())
        fail_here();
    if (is_kw("with"))
        return with_statement(NodeKind::AsyncWith);
    if (is_kw("for")) {
        auto n = loop_statement();
        // The loop is read as an ordinary For and then relabelled.
        n->kind = NodeKind::AsyncFor;
        return n;
    }
    fail_here();
}

SyntaxPtr FormulaReader::decorated()
{
    std::vector<SyntaxPtr> decorators;
    // Each "@" line holds one decorator expression and must end at its Newline. Decorators are
    // collected in source order and passed to the definition that follows.
    while (accept_op("@")) {
        decorators.push_back(named_expression());
        if (cur().type != TokenType::Newline)
            fail_here();
        ++_i;
    }
    if (is_kw("def"))
        return function_definition(NodeKind::FunctionDef, std::move(decorators));
    if (is_kw("class"))
        return class_definition(std::move(decorators));
    if (is_kw("async"))
        return async_statement(std::move(decorators));
    // Decorators followed by anything other than def, class or async fail here.
    fail_here();
}

}  // namespace zarn
