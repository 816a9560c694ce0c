/*
 * Validates and compiles formula text. The text is trimmed, parsed either as one expression or as
 * a statement body, checked by FormulaValidator against the kind's parameter names, then handed to
 * FormulaCompiler. Validation picks the body form when any line begins with "return". Compilation
 * picks it only for Stat formulas that span lines or start with "if", so Attribute formulas always
 * compile as an expression. When the two choices differ, the text is parsed and checked a second
 * time in the compilation form. Syntax errors from either pass become the same formatted message.
 */
#include "formula/Formula.h"
#include "formula/FormulaCompiler.h"
#include "formula/FormulaParser.h"
#include "formula/FormulaValidator.h"

namespace zarn {

namespace {

constexpr std::string_view WHITESPACE = " \t\n\r\f\v";

std::string_view trimmed(std::string_view text)
{
    // Blank or all-whitespace text yields an empty view, so the parser then sees "". For example,
    // "  1+2\n" becomes "1+2".
    const auto begin = text.find_first_not_of(WHITESPACE);
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(WHITESPACE);
    return text.substr(begin, end - begin + 1);
}

// Validation reads a text as a body when any line, after its own indentation,
// begins with "return".
bool has_return_line(std::string_view text)
{
    std::size_t pos = 0;
    // The `<=` visits a final empty line after a trailing newline. The empty line between "\r" and
    // "\n" is harmless, because empty lines never match.
    while (pos <= text.size()) {
        auto end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        auto line = text.substr(pos, end - pos);
        const auto start = line.find_first_not_of(" \t\f\v");
        // This is a plain prefix test, not a word test.
        if (start != std::string_view::npos && line.substr(start).starts_with("return"))
            return true;
        // When end reaches text.size(), pos becomes size + 1 and the loop stops.
        pos = end + 1;
    }
    return false;
}

ParseOutcome parse(std::string_view text, bool body, const std::vector<std::string>& params)
{
    // Only the body parser receives the parameter names.
    return body ? FormulaParser::parse_body(text, params) : FormulaParser::parse_expression(text);
}

Result<FormulaPtr> compile(std::string_view key, std::string_view text, FormulaKind kind)
{
    const auto& params = formula_params(kind);
    const std::string_view t = trimmed(text);
    const bool validate_body = has_return_line(t);
    auto checked = parse(t, validate_body, params);
    if (!checked.ok())
        return Result<FormulaPtr>::failure(FormulaValidator::syntax_message(
            key, checked.error.description, checked.error.line, checked.error.column));
    const FormulaValidator validator(params);
    if (Status valid = validator.check(key, *checked.tree); !valid)
        return valid.error_value();

    // Multi-line Stat text, or Stat text starting with "if", compiles as a body even without a
    // return line. Everything else compiles as an expression.
    const bool compile_body = kind == FormulaKind::Stat
        && (t.find_first_of("\r\n") != std::string_view::npos || t.starts_with("if"));
    if (compile_body != validate_body) {
        checked = parse(t, compile_body, params);
        if (!checked.ok())
            return Result<FormulaPtr>::failure(FormulaValidator::syntax_message(
                key, checked.error.description, checked.error.line, checked.error.column));
        // The second pass has its own syntax and validation errors, and these are reported in the
        // same message formats as the first pass.
        if (Status valid = validator.check(key, *checked.tree); !valid)
            return valid.error_value();
    }
    return FormulaCompiler::compile(key, kind, *checked.tree, params);
}

}  // namespace

const std::vector<std::string>& formula_params(FormulaKind kind)
{
    // Built once; the returned reference stays valid for the rest of the program.
    static const std::vector<std::string> STAT{"v"};
    static const std::vector<std::string> ATTR{"base_cost", "level"};
    return kind == FormulaKind::Stat ? STAT : ATTR;
}

Status _sanitise_formula(std::string_view key, std::string_view text, const std::vector<std::string>& params)
{
    const std::string_view t = trimmed(text);
    // This is the same parse-form choice as the first pass in compile, without the Stat
    // compile-form rule.
    const auto outcome = parse(t, has_return_line(t), params);
    if (!outcome.ok())
        return Status::failure(FormulaValidator::syntax_message(
            key, outcome.error.description, outcome.error.line, outcome.error.column));
    return FormulaValidator(params).check(key, *outcome.tree);
}

Result<FormulaPtr> _compile_stat_formula(std::string_view key, std::string_view text)
{
    return compile(key, text, FormulaKind::Stat);
}

Result<FormulaPtr> _compile_attr_formula(std::string_view key, std::string_view text)
{
    return compile(key, text, FormulaKind::Attribute);
}

}  // namespace zarn
