/*
 * Splits formula source text into Python-style tokens: names, numbers, strings, operators, and
 * zero-length Newline, Indent, Dedent and End markers. run() drives the scan: at the start of each
 * logical line outside brackets it measures indentation, then dispatches on the first character to
 * number(), name_or_string() or op(). These share the cursor _pos, the current _line and
 * _line_start, a stack of open brackets and a stack of indentation widths. Any error stores a
 * message with line and column through fail_at() and returns false, and every caller passes that
 * false straight back up so scanning stops at the first error.
 */
#include "formula/FormulaLexer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zarn {

namespace {

// Any byte at or above 0x80 counts here, so non-ASCII letters can start a name; name_or_string()
// then checks the full UTF-8 sequence with utf8_length().
bool is_name_start(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool is_name_char(unsigned char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The only use is in number(), to let a keyword follow a number with no space between them.
bool is_keyword(std::string_view w)
{
    static constexpr std::array<std::string_view, 35> KEYWORDS = {"False", "None", "True", "and", "as",
        "assert", "async", "await", "break", "class", "continue", "def", "del", "elif", "else", "except",
        "finally", "for", "from", "global", "if", "import", "in", "is", "lambda", "nonlocal", "not", "or",
        "pass", "raise", "return", "try", "while", "with", "yield"};
    return std::find(KEYWORDS.begin(), KEYWORDS.end(), w) != KEYWORDS.end();
}

// The prefix is lowered first, so "Rb" matches "rb". The empty entry makes a bare quote start a
// string.
bool is_string_prefix(std::string_view p)
{
    std::string lower;
    for (char c : p)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    static constexpr std::array<std::string_view, 9> PREFIXES = {
        "r", "u", "b", "f", "br", "rb", "fr", "rf", ""};
    return std::find(PREFIXES.begin(), PREFIXES.end(), lower) != PREFIXES.end();
}

// op() tries these three-character operators before the two- and one-character lists, so "**=" is
// not split into "**" and "=".
constexpr std::array<std::string_view, 3> OPS3 = {"**=", "//=", ">>="};
constexpr std::array<std::string_view, 20> OPS2 = {"**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->",
    ":=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@=", "!="};
// '!' is absent, so a lone '!' reaches the invalid-character branch of op().
constexpr std::string_view OPS1 = "+-*/%@&|^~<>()[]{},:.;=";

}  // namespace

// Each call overwrites _error. It returns false so callers can write "return fail(...)".
bool FormulaLexer::fail_at(std::string description, int line, int column)
{
    _error = {std::move(description), line, column};
    return false;
}

// The line is always the current _line, so pos must lie on the line being scanned.
bool FormulaLexer::fail(std::string description, std::size_t pos)
{
    return fail_at(std::move(description), _line, column_of(pos));
}

// Columns count characters, not bytes. Positions are asked for in increasing order
// along a line, so the count continues from the last answer (a long line stays linear).
int FormulaLexer::column_of(std::size_t pos)
{
    // The cache restarts when the line has changed or pos moved backwards. For the text "é=1" (é
    // is two bytes), asking for pos 2, the '=', counts only the lead byte of é and answers column
    // 2.
    if (_column_line != _line_start || pos < _column_pos) {
        _column_line = _line_start;
        _column_pos = _line_start;
        _column = 1;
    }
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes, so they do not add a column.
    for (; _column_pos < pos && _column_pos < _text.size(); ++_column_pos)
        if ((static_cast<unsigned char>(_text[_column_pos]) & 0xC0) != 0x80)
            ++_column;
    return _column;
}

void FormulaLexer::push(TokenType type, std::size_t begin, std::size_t end)
{
    _tokens.push_back({type, _text.substr(begin, end - begin), _line, column_of(begin)});
}

bool FormulaLexer::at_newline(std::size_t pos) const
{
    return pos < _text.size() && (_text[pos] == '\n' || _text[pos] == '\r');
}

// pos must point at '\r' or '\n'. A "\r\n" pair counts as one line break. Moving _line_start also
// makes column_of() restart its count.
std::size_t FormulaLexer::skip_newline(std::size_t pos)
{
    if (_text[pos] == '\r' && pos + 1 < _text.size() && _text[pos + 1] == '\n')
        ++pos;
    ++pos;
    ++_line;
    _line_start = pos;
    return pos;
}

// pos must be inside the text. Lead bytes 0xC0, 0xC1, 0xF5 to 0xFF and stray continuation bytes
// leave n at 0 and are rejected. For E2 82 AC the code point builds up as 0x02, then 0x82, then
// 0x20AC. That is at least 0x800, so the length is 3.
bool FormulaLexer::utf8_length(std::size_t pos, std::size_t& length)
{
    const auto c = static_cast<unsigned char>(_text[pos]);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80) {
        length = 1;
        return true;
    }
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    }
    bool ok = n != 0 && pos + n <= _text.size();
    for (std::size_t i = 1; ok && i < n; ++i) {
        const auto d = static_cast<unsigned char>(_text[pos + i]);
        ok = (d & 0xC0) == 0x80;
        cp = (cp << 6) | (d & 0x3F);
    }
    // This rejects truncated or overlong sequences, code points past U+10FFFF and surrogates. The
    // message names only the lead byte.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "invalid UTF-8 byte 0x%02X", c);
        return fail(buf, pos);
    }
    length = n;
    return true;
}

// Measures the indentation of a new logical line and emits INDENT or DEDENT tokens.
// Blank and comment-only lines are skipped whole.
bool FormulaLexer::indentation(bool& blank)
{
    // A tab moves to the next multiple of 8, so width 3 followed by a tab gives 8. A form feed
    // resets the width to 0.
    int width = 0;
    std::size_t p = _pos;
    while (p < _text.size()) {
        const char c = _text[p];
        if (c == ' ')
            ++width;
        else if (c == '\t')
            width = (width / 8 + 1) * 8;
        else if (c == '\f')
            width = 0;
        else
            break;
        ++p;
    }
    _pos = p;
    // A blank or comment-only line, or the end of the text, leaves the indentation stack alone.
    // _pos stays at its first non-space character so run() can skip the rest of the line.
    if (p >= _text.size() || _text[p] == '#' || at_newline(p)) {
        blank = true;
        return true;
    }
    blank = false;
    // A deeper line pushes exactly one level, so each line emits at most one Indent.
    if (width > _indents.back()) {
        _indents.push_back(width);
        push(TokenType::Indent, p, p);
        return true;
    }
    // With the stack [0, 4, 8] and width 0, two Dedents are emitted. With the stack [0, 4] and
    // width 2, 4 is popped and 2 still differs from 0, which is the error below.
    while (width < _indents.back()) {
        _indents.pop_back();
        push(TokenType::Dedent, p, p);
    }
    if (width != _indents.back())
        return fail("unindent does not match any outer indentation level", p);
    return true;
}

bool FormulaLexer::run()
{
    bool line_start = true;
    while (true) {
        // Inside brackets, line breaks and indentation are ignored, so a bracketed expression can
        // span lines.
        if (line_start && _brackets.empty()) {
            bool blank = false;
            if (!indentation(blank))
                return false;
            if (blank) {
                while (_pos < _text.size() && !at_newline(_pos))
                    ++_pos;  // a comment
                if (_pos >= _text.size())
                    break;
                _pos = skip_newline(_pos);
                continue;
            }
            line_start = false;
        }
        while (_pos < _text.size() && (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\f'))
            ++_pos;
        if (_pos >= _text.size())
            break;
        const char c = _text[_pos];
        if (c == '#') {
            while (_pos < _text.size() && !at_newline(_pos))
                ++_pos;
            continue;
        }
        // A backslash right before a line break joins the two lines. line_start stays false, so
        // the next line's indentation is not measured.
        if (c == '\\') {
            if (at_newline(_pos + 1)) {
                _pos = skip_newline(_pos + 1);
                continue;
            }
            if (_pos + 1 >= _text.size())
                return fail("unexpected end of text after line continuation character", _pos);
            return fail("unexpected character after line continuation character", _pos + 1);
        }
        if (at_newline(_pos)) {
            // Newline is emitted only outside brackets.
            if (_brackets.empty()) {
                push(TokenType::Newline, _pos, _pos);
                line_start = true;
            }
            _pos = skip_newline(_pos);
            continue;
        }
        bool ok = false;
        // ".5" is lexed as a number, while a lone "." goes to op().
        if (is_digit(c) || (c == '.' && _pos + 1 < _text.size() && is_digit(_text[_pos + 1])))
            ok = number();
        else if (is_name_start(static_cast<unsigned char>(c)) || c == '"' || c == '\'')
            ok = name_or_string();
        else
            ok = op();
        if (!ok)
            return false;
    }
    if (!_brackets.empty()) {
        const auto& b = _brackets.back();
        return fail_at(std::string("'") + b.ch + "' was never closed", b.line, b.column);
    }
    // The final Newline goes before the closing Dedents. Empty text yields only End.
    if (!_tokens.empty() && _tokens.back().type != TokenType::Newline
        && _tokens.back().type != TokenType::Dedent)
        push(TokenType::Newline, _pos, _pos);
    while (_indents.size() > 1) {
        _indents.pop_back();
        push(TokenType::Dedent, _pos, _pos);
    }
    push(TokenType::End, _pos, _pos);
    return true;
}

bool FormulaLexer::name_or_string()
{
    const std::size_t begin = _pos;
    std::size_t p = _pos;
    // Only the first byte of each character is tested. utf8_length() then consumes the whole
    // sequence, so continuation bytes are never tested on their own.
    while (p < _text.size() && is_name_char(static_cast<unsigned char>(_text[p]))) {
        std::size_t len = 1;
        if (!utf8_length(p, len))
            return false;
        p += len;
    }
    // rb'x' becomes one string token. abc'x' becomes the name abc followed by a separate string.
    if (p < _text.size() && (_text[p] == '"' || _text[p] == '\'')
        && is_string_prefix(_text.substr(begin, p - begin)))
        return string(begin, p);
    push(TokenType::Name, begin, p);
    _pos = p;
    return true;
}

bool FormulaLexer::string(std::size_t begin, std::size_t quote)
{
    const char q = _text[quote];
    // '' followed by a non-quote is an empty string, not the start of a triple quote.
    const bool triple = quote + 2 < _text.size() && _text[quote + 1] == q && _text[quote + 2] == q;
    const int start_line = _line;
    const int start_column = column_of(begin);
    std::size_t p = quote + (triple ? 3 : 1);
    while (true) {
        if (p >= _text.size()) {
            const std::string what =
                triple ? "unterminated triple-quoted string literal" : "unterminated string literal";
            return fail_at(
                what + " (detected at line " + std::to_string(_line) + ")", start_line, start_column);
        }
        const char c = _text[p];
        // A backslash skips the next character, so an escaped quote does not end the string.
        // Backslash-newline continues even a single-quoted string.
        if (c == '\\' && p + 1 < _text.size()) {
            if (at_newline(p + 1))
                p = skip_newline(p + 1);
            else
                p += 2;
            continue;
        }
        if (at_newline(p)) {
            if (!triple)
                return fail_at("unterminated string literal (detected at line " + std::to_string(_line) + ")",
                    start_line, start_column);
            p = skip_newline(p);
            continue;
        }
        // In a triple-quoted string, a lone quote is ordinary content.
        if (c == q) {
            if (!triple) {
                ++p;
                break;
            }
            if (p + 2 < _text.size() && _text[p + 1] == q && _text[p + 2] == q) {
                p += 3;
                break;
            }
        }
        std::size_t len = 1;
        if (!utf8_length(p, len))
            return false;
        p += len;
    }
    // The token keeps its starting line and column, because a triple-quoted string may have moved
    // _line on.
    _tokens.push_back({TokenType::String, _text.substr(begin, p - begin), start_line, start_column});
    _pos = p;
    return true;
}

bool FormulaLexer::number()
{
    const std::size_t begin = _pos;
    std::size_t p = _pos;
    // Past the end, next() returns '\0', so lookahead needs no bounds checks.
    const auto next = [&](std::size_t i) { return i < _text.size() ? _text[i] : '\0'; };
    // Digits with single underscores between them (and, after a base prefix, before them).
    auto digits = [&](auto is_ok, bool leading_underscore) -> bool {
        bool any = false, last_underscore = false;
        // This is used after a base prefix, so "0x_FF" is accepted. A doubled or trailing
        // underscore ("1__0", "1_") fails in any case.
        if (leading_underscore && next(p) == '_') {
            ++p;
            last_underscore = true;
        }
        while (p < _text.size()) {
            const char c = _text[p];
            if (c == '_') {
                if (last_underscore || !any)
                    return false;
                last_underscore = true;
            } else if (is_ok(c)) {
                any = true;
                last_underscore = false;
            } else {
                break;
            }
            ++p;
        }
        return any && !last_underscore;
    };
    const char c1 = next(p + 1);
    if (_text[p] == '0' && (c1 == 'x' || c1 == 'X' || c1 == 'o' || c1 == 'O' || c1 == 'b' || c1 == 'B')) {
        p += 2;
        bool ok = false;
        const char* name = "hexadecimal";
        if (c1 == 'x' || c1 == 'X')
            ok = digits(
                [](char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }, true);
        else if (c1 == 'o' || c1 == 'O') {
            name = "octal";
            ok = digits([](char c) { return c >= '0' && c <= '7'; }, true);
        } else {
            name = "binary";
            ok = digits([](char c) { return c == '0' || c == '1'; }, true);
        }
        // A name character right after the digits is rejected, for example "0b12" as an invalid
        // binary literal, or "0x1g".
        if (!ok || is_name_char(static_cast<unsigned char>(next(p))))
            return fail(std::string("invalid ") + name + " literal", begin);
    } else {
        bool fraction = false;
        const std::size_t int_begin = p;
        if (_text[p] != '.' && !digits(is_digit, false))
            return fail("invalid decimal literal", begin);
        const std::size_t int_end = p;
        if (next(p) == '.') {
            fraction = true;
            ++p;
            // "1." with no fraction digits is accepted.
            if (is_digit(next(p)) && !digits(is_digit, false))
                return fail("invalid decimal literal", begin);
        }
        // The exponent is taken only when a digit follows it. In "1else" the 'e' is left alone and
        // the glued keyword check below accepts "else". In "1e" the glued "e" is not a keyword, so
        // it fails.
        if ((next(p) == 'e' || next(p) == 'E')
            && (is_digit(next(p + 1))
                || ((next(p + 1) == '+' || next(p + 1) == '-') && is_digit(next(p + 2))))) {
            fraction = true;
            p += (next(p + 1) == '+' || next(p + 1) == '-') ? 2 : 1;
            if (!digits(is_digit, false))
                return fail("invalid decimal literal", begin);
        }
        // A trailing j or J marks an imaginary literal. Like a fraction, it exempts the number
        // from the leading-zero check.
        if (next(p) == 'j' || next(p) == 'J') {
            ++p;
            fraction = true;
        }
        if (!fraction) {
            const std::string_view whole = _text.substr(int_begin, int_end - int_begin);
            // "00" and "0_0" pass because they hold only zeros and underscores. "01" is rejected.
            if (whole.size() > 1 && whole[0] == '0'
                && whole.find_first_not_of("0_") != std::string_view::npos)
                return fail("leading zeros in decimal integer literals are not permitted; "
                            "use an 0o prefix for octal integers",
                    begin);
        }
        // A name glued to a number is an error unless it is a keyword (1if v else 2).
        if (is_name_start(static_cast<unsigned char>(next(p)))) {
            std::size_t q = p;
            while (q < _text.size() && is_name_char(static_cast<unsigned char>(_text[q])))
                ++q;
            if (!is_keyword(_text.substr(p, q - p)))
                return fail("invalid decimal literal", begin);
        }
    }
    // The token ends before any glued keyword, so the next loop in run() lexes that keyword as a
    // name.
    push(TokenType::Number, begin, p);
    _pos = p;
    return true;
}

bool FormulaLexer::op()
{
    const std::string_view rest = _text.substr(_pos);
    std::size_t len = 0;
    for (auto o : OPS3)
        if (rest.substr(0, 3) == o)
            len = 3;
    // "<<=" is missing from OPS3 and is matched here. "..." is the ellipsis.
    if (len == 0 && (rest.substr(0, 3) == "<<=" || rest.substr(0, 3) == "..."))
        len = 3;
    if (len == 0)
        for (auto o : OPS2)
            if (rest.substr(0, 2) == o)
                len = 2;
    if (len == 0 && OPS1.find(rest[0]) != std::string_view::npos)
        len = 1;
    // This is reached for any byte that starts no token, such as '$', '?', '!' or a control
    // character.
    if (len == 0) {
        std::size_t n = 1;
        if (!utf8_length(_pos, n))
            return false;
        // Decode the character for the message.
        unsigned cp = static_cast<unsigned char>(rest[0]);
        if (n > 1) {
            // The mask keeps the payload bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3 and
            // 0x07 for 4. So E2 82 AC decodes to U+20AC.
            cp &= (0xFFu >> (n + 1));
            for (std::size_t i = 1; i < n; ++i)
                cp = (cp << 6) | (static_cast<unsigned char>(rest[i]) & 0x3Fu);
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "' (U+%04X)", cp);
        // Control characters and DEL are reported by code point only, without echoing the raw
        // byte.
        if (cp < 0x20 || cp == 0x7F) {
            std::snprintf(buf, sizeof buf, "U+%04X", cp);
            return fail(std::string("invalid non-printable character ") + buf, _pos);
        }
        // buf already holds the closing quote and code point, so '€' gives "invalid character '€'
        // (U+20AC)".
        return fail("invalid character '" + std::string(rest.substr(0, n)) + buf, _pos);
    }
    const char c = rest[0];
    if (len == 1 && (c == '(' || c == '[' || c == '{')) {
        // MAX_BRACKETS caps the nesting depth of the bracket stack.
        if (static_cast<int>(_brackets.size()) >= MAX_BRACKETS)
            return fail("too many nested parentheses", _pos);
        // The opening position is stored so an unclosed bracket can be reported where it opened,
        // once the whole text has been scanned.
        _brackets.push_back({c, _line, column_of(_pos)});
    } else if (len == 1 && (c == ')' || c == ']' || c == '}')) {
        if (_brackets.empty())
            return fail(std::string("unmatched '") + c + "'", _pos);
        const char open = _brackets.back().ch;
        const char want = open == '(' ? ')' : open == '[' ? ']' : '}';
        if (c != want)
            return fail(std::string("closing parenthesis '") + c + "' does not match opening parenthesis '"
                    + open + "'",
                _pos);
        _brackets.pop_back();
    }
    push(TokenType::Op, _pos, _pos + len);
    _pos += len;
    return true;
}

}  // namespace zarn
