/*
 * Declares the token cursor that both halves of the reader share. _i indexes the token vector, cur
 * and ahead look without moving, and the accept_, expect_ and name_token helpers consume tokens or
 * throw. Every node is created with make and linked with attach, which enforces the height limit.
 * A Nest guard on the call stack enforces the nesting limit. The reader keeps only a reference to
 * the tokens, so the vector, and the formula text its views point into, must outlive it.
 */
#pragma once
// The recursive-descent reader behind FormulaParser, shared by its two halves:
// expressions (FormulaExpressionParser.cpp) and statements (FormulaStatementParser.cpp).
// Errors unwind with FormulaParseFailure, caught at the parser's entry points;
// nothing escapes the parser. Internal to the formula language.

#include "formula/FormulaLexer.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaSyntaxTree.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// The only thing thrown inside the reader, carrying the message and position.
struct FormulaParseFailure {
    FormulaSyntaxError error;
};

using Tokens = std::vector<FormulaToken>;

// Pairs an operator spelling with the node kind it produces, as in the augmented assignment table.
struct BinaryOperator {
    std::string_view text;
    NodeKind kind;
};

bool is_keyword_name(std::string_view w);

class FormulaReader {
public:
    // The token list must end with an End token, as the lexer's run produces. cur and ahead rely
    // on that last element.
    explicit FormulaReader(const Tokens& tokens) : _t(tokens) { }

    SyntaxPtr expression_root()
    {
        auto root = make(NodeKind::Expression, cur());
        // Empty or blank-only text is rejected before the expression grammar runs.
        if (cur().type == TokenType::End || cur().type == TokenType::Newline)
            fail("expected an expression", cur());
        attach(*root, expressions());
        // Line breaks after the expression are allowed.
        while (cur().type == TokenType::Newline)
            ++_i;
        if (cur().type != TokenType::End) {
            // A leftover "=" gets a targeted hint. Any other leftover token gets the generic
            // message.
            if (is_op("="))
                fail("invalid syntax. Maybe you meant '==' or ':=' instead of '='?", cur());
            fail_here();
        }
        return root;
    }

    void statements_into(std::vector<SyntaxPtr>& out)
    {
        // Stops only at End, appending every statement read to out.
        while (cur().type != TokenType::End)
            statement(out);
    }

    [[noreturn]] void fail(std::string description, const FormulaToken& at)
    {
        throw FormulaParseFailure{{std::move(description), at.line, at.column}};
    }

    SyntaxPtr make(NodeKind kind, const FormulaToken& at)
    {
        return std::make_unique<SyntaxNode>(kind, at.line, at.column);
    }

    void attach(SyntaxNode& parent, SyntaxPtr child)
    {
        parent.add(std::move(child));
        // parent.height, as it stands after add, is compared with MAX_HEIGHT on every link. The
        // error is placed at the parent.
        if (parent.height > FormulaParser::MAX_HEIGHT)
            throw FormulaParseFailure{{"expression too complex", parent.line, parent.column}};
    }

private:
    // Counts nesting of brackets, unary operators and blocks, so that a hostile text
    // cannot exhaust the stack.
    struct Nest {
        FormulaReader& r;
        explicit Nest(FormulaReader& reader) : r(reader)
        {
            // If the limit is hit, the constructor throws and its destructor does not run, leaving
            // _depth raised. That has no effect because the failure ends the parse. On normal exit
            // and unwinding, the destructor restores the depth.
            if (++r._depth > FormulaParser::MAX_NESTING)
                r.fail("too many nested expressions", r.cur());
        }
        ~Nest() { --r._depth; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };

    const FormulaToken& cur() const { return _t[_i]; }
    // Looks k tokens past the cursor, clamped to the last token (End) so that looking past the end
    // stays defined.
    const FormulaToken& ahead(std::size_t k = 1) const { return _t[std::min(_i + k, _t.size() - 1)]; }
    bool is_op(std::string_view s) const { return cur().type == TokenType::Op && cur().text == s; }
    bool is_kw(std::string_view s) const { return cur().type == TokenType::Name && cur().text == s; }
    // Keywords are Name tokens too. is_name excludes all of them, while is_kw matches one exact
    // keyword.
    bool is_name() const { return cur().type == TokenType::Name && !is_keyword_name(cur().text); }
    bool accept_op(std::string_view s)
    {
        if (!is_op(s))
            return false;
        ++_i;
        return true;
    }
    bool accept_kw(std::string_view s)
    {
        if (!is_kw(s))
            return false;
        ++_i;
        return true;
    }
    void expect_op(std::string_view s)
    {
        if (accept_op(s))
            return;
        // A missing ":" gets its own message, unless the text simply ended, where the
        // end-of-formula message is given instead.
        if (s == ":" && cur().type != TokenType::End)
            fail("expected ':'", cur());
        fail_here();
    }
    void expect_kw(std::string_view s)
    {
        if (!accept_kw(s))
            fail_here();
    }
    [[noreturn]] void fail_here()
    {
        // Each case calls fail, which never returns, so there is no fall-through.
        switch (cur().type) {
        case TokenType::Indent: fail("unexpected indent", cur());
        case TokenType::End: fail("unexpected end of formula", cur());
        default: fail("invalid syntax", cur());
        }
    }
    std::string name_token()
    {
        if (!is_name())
            fail_here();
        // Copies the text out of the token's view before advancing.
        return std::string(_t[_i++].text);
    }

    // Context markers such as Load, Store and Del are childless nodes.
    SyntaxPtr ctx(NodeKind kind, const FormulaToken& at) { return make(kind, at); }

    SyntaxPtr name_node(const FormulaToken& tok)
    {
        auto n = make(NodeKind::Name, tok);
        n->text = std::string(tok.text);
        attach(*n, ctx(NodeKind::Load, tok));
        return n;
    }

    SyntaxPtr op_node(NodeKind kind, const FormulaToken& at) { return make(kind, at); }

    SyntaxPtr binop(SyntaxPtr left, NodeKind op, const FormulaToken& at, SyntaxPtr right)
    {
        auto n = make(NodeKind::BinOp, at);
        // The BinOp takes its position from its left operand rather than the operator token, so "a
        // + b" is placed at a.
        n->line = left->line;
        n->column = left->column;
        attach(*n, std::move(left));
        attach(*n, op_node(op, at));
        attach(*n, std::move(right));
        return n;
    }

    // ---- expressions (FormulaExpressionParser.cpp)

    SyntaxPtr tuple_of(std::vector<SyntaxPtr> items, const FormulaToken& at);
    bool ends_expression_list() const;
    SyntaxPtr expressions();
    SyntaxPtr star_expressions();
    SyntaxPtr expression_list(SyntaxPtr (FormulaReader::*item)());
    SyntaxPtr starred(SyntaxPtr (FormulaReader::*inner)());
    SyntaxPtr star_expression();
    SyntaxPtr star_named_expression();
    SyntaxPtr named_expression();
    SyntaxPtr expression();
    SyntaxPtr lambda();
    SyntaxPtr bool_chain(const char* word, NodeKind op, SyntaxPtr (FormulaReader::*inner)());
    SyntaxPtr disjunction();
    SyntaxPtr conjunction();
    SyntaxPtr inversion();
    bool comparison_operator(NodeKind& kind);
    SyntaxPtr comparison();
    template <std::size_t N>
    SyntaxPtr left_chain(const BinaryOperator (&ops)[N], SyntaxPtr (FormulaReader::*inner)());
    SyntaxPtr bitwise_or();
    SyntaxPtr bitwise_xor();
    SyntaxPtr bitwise_and();
    SyntaxPtr shift();
    SyntaxPtr sum();
    SyntaxPtr term();
    SyntaxPtr factor();
    SyntaxPtr power();
    SyntaxPtr await_primary();
    SyntaxPtr primary();
    SyntaxPtr call(SyntaxPtr func, const FormulaToken& open);
    SyntaxPtr slices();
    SyntaxPtr slice_item();
    SyntaxPtr constant(ConstantKind kind, const FormulaToken& tok);
    static ConstantKind number_kind(std::string_view text);
    SyntaxPtr strings();
    SyntaxPtr atom();
    SyntaxPtr parenthesised();
    SyntaxPtr list_display();
    SyntaxPtr brace_display();
    SyntaxPtr dict_rest(const FormulaToken& open, SyntaxPtr key, SyntaxPtr value);
    SyntaxPtr finish_dict(const FormulaToken& open, std::vector<SyntaxPtr>& keys,
        std::vector<SyntaxPtr>& values, std::string& marks);
    SyntaxPtr comprehension_node(NodeKind kind, SyntaxPtr element, const FormulaToken& at);
    void comprehensions(SyntaxNode& owner);
    SyntaxPtr yield_expression();
    SyntaxPtr parameters(bool annotations, std::string_view end);

    // ---- targets of assignments, loops and del

    void set_context(SyntaxNode& n, NodeKind context);
    SyntaxPtr target_list(NodeKind context);

    // ---- statements (FormulaStatementParser.cpp)

    std::vector<SyntaxPtr> block(const FormulaToken& owner);
    void attach_all(SyntaxNode& n, std::vector<SyntaxPtr>& items);
    void statement(std::vector<SyntaxPtr>& out);
    void simple_statements(std::vector<SyntaxPtr>& out);
    bool statement_ends() const;
    SyntaxPtr simple_statement();
    std::string dotted_name();
    SyntaxPtr alias_node(bool dotted);
    SyntaxPtr import_statement();
    SyntaxPtr import_from_statement();
    SyntaxPtr if_statement();
    void else_block(SyntaxNode& n);
    SyntaxPtr loop_statement();
    SyntaxPtr with_statement(NodeKind kind);
    SyntaxPtr try_statement();
    SyntaxPtr function_definition(NodeKind kind, std::vector<SyntaxPtr> decorators);
    SyntaxPtr class_definition(std::vector<SyntaxPtr> decorators);
    SyntaxPtr async_statement(std::vector<SyntaxPtr> decorators);
    SyntaxPtr decorated();

    const Tokens& _t;
    std::size_t _i = 0;
    int _depth = 0;
};

}  // namespace zarn
