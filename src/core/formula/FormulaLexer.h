#pragma once
// Splits a formula text into tokens, with the indentation of a body turned into
// INDENT and DEDENT tokens and line breaks inside brackets or after a backslash
// joined away.

#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// A syntax error: the parser's own description and its position (line and column
// counted from 1 within the trimmed formula text).
struct FormulaSyntaxError {
    std::string description;
    int line = 1;
    int column = 1;
};

enum class TokenType : unsigned char { Name, Number, String, Op, Newline, Indent, Dedent, End };

struct FormulaToken {
    TokenType type;
    std::string_view text;  // a view into the formula text (empty for layout tokens)
    int line;
    int column;
};

class FormulaLexer {
public:
    // Deeper bracket nesting than this is refused.
    static constexpr int MAX_BRACKETS = 200;

    explicit FormulaLexer(std::string_view text) : _text(text) { }

    // All tokens, ending with End; false with error() set on a lexical error.
    bool run();
    const std::vector<FormulaToken>& tokens() const { return _tokens; }
    const FormulaSyntaxError& error() const { return _error; }

private:
    bool fail(std::string description, std::size_t pos);
    bool fail_at(std::string description, int line, int column);
    int column_of(std::size_t pos);
    void push(TokenType type, std::size_t begin, std::size_t end);
    bool at_newline(std::size_t pos) const;
    std::size_t skip_newline(std::size_t pos);
    bool indentation(bool& blank);
    bool name_or_string();
    bool number();
    bool string(std::size_t begin, std::size_t quote);
    bool op();
    bool utf8_length(std::size_t pos, std::size_t& length);

    std::string_view _text;
    std::size_t _pos = 0;
    int _line = 1;
    std::size_t _line_start = 0;
    std::size_t _column_line = 0;
    std::size_t _column_pos = 0;
    int _column = 1;
    std::vector<int> _indents{0};
    struct Bracket {
        char ch;
        int line;
        int column;
    };
    std::vector<Bracket> _brackets;
    std::vector<FormulaToken> _tokens;
    FormulaSyntaxError _error;
};

}  // namespace zarn
