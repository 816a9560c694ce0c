/*
 * Both entry points lex the whole text first and pass the tokens to a FormulaReader. A lexer
 * failure returns the lexer's error at once. A FormulaParseFailure thrown anywhere inside the
 * reader is caught here and becomes an outcome with a null tree and the error set.
 * parse_expression yields an Expression root. parse_body builds a Module holding one FunctionDef
 * named "formula", whose first child is the parameter list and whose later children are the
 * statements read.
 */
#include "formula/FormulaParser.h"

#include "formula/FormulaReader.h"

#include <utility>

namespace zarn {

// Scans a fixed list of reserved words linearly. The match is case-sensitive, so "True" is a
// keyword and "true" is not.
bool is_keyword_name(std::string_view w)
{
    static constexpr std::string_view KEYWORDS[] = {"False", "None", "True", "and", "as", "assert", "async",
        "await", "break", "class", "continue", "def", "del", "elif", "else", "except", "finally", "for",
        "from", "global", "if", "import", "in", "is", "lambda", "nonlocal", "not", "or", "pass", "raise",
        "return", "try", "while", "with", "yield"};
    for (auto k : KEYWORDS)
        if (k == w)
            return true;
    return false;
}

namespace {

ParseOutcome lex_failure(const FormulaLexer& lexer)
{
    ParseOutcome out;
    out.error = lexer.error();
    return out;
}

}  // namespace

ParseOutcome FormulaParser::parse_expression(std::string_view text)
{
    FormulaLexer lexer(text);
    if (!lexer.run())
        return lex_failure(lexer);
    ParseOutcome out;
    try {
        FormulaReader reader(lexer.tokens());
        out.tree = reader.expression_root();
    } catch (const FormulaParseFailure& f) {
        // Clearing the tree keeps ok() false whenever the error comes from a reader failure.
        out.tree.reset();
        out.error = f.error;
    }
    return out;
}

ParseOutcome FormulaParser::parse_body(std::string_view text, const std::vector<std::string>& params)
{
    FormulaLexer lexer(text);
    if (!lexer.run())
        return lex_failure(lexer);
    ParseOutcome out;
    try {
        FormulaReader reader(lexer.tokens());
        // Every synthetic node takes position 1:1 from this placeholder token. An empty body is
        // also reported there.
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
        // Text holding only blank lines reads no statement at all. fail throws, and the catch
        // below turns it into the outcome.
        if (body.empty())
            reader.fail("expected a statement", origin);
        // count holds the number of body statements, which are attached after the arguments child.
        frame->count = static_cast<std::uint32_t>(body.size());
        for (auto& s : body)
            reader.attach(*frame, std::move(s));
        reader.attach(*module, std::move(frame));
        out.tree = std::move(module);
    } catch (const FormulaParseFailure& f) {
        out.tree.reset();
        out.error = f.error;
    }
    return out;
}

}  // namespace zarn
