#include "formula/FormulaLexer.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zarn {

namespace {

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

bool is_keyword(std::string_view w)
{
    static constexpr std::array<std::string_view, 35> KEYWORDS = {
        "False", "None", "True", "and", "as", "assert", "async", "await", "break", "class", "continue",
        "def", "del", "elif", "else", "except", "finally", "for", "from", "global", "if", "import",
        "in", "is", "lambda", "nonlocal", "not", "or", "pass", "raise", "return", "try", "while",
        "with", "yield"};
    return std::find(KEYWORDS.begin(), KEYWORDS.end(), w) != KEYWORDS.end();
}

bool is_string_prefix(std::string_view p)
{
    std::string lower;
    for (char c : p)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    static constexpr std::array<std::string_view, 9> PREFIXES = {"r", "u", "b", "f", "br", "rb", "fr", "rf", ""};
    return std::find(PREFIXES.begin(), PREFIXES.end(), lower) != PREFIXES.end();
}

constexpr std::array<std::string_view, 3> OPS3 = {"**=", "//=", ">>="};
constexpr std::array<std::string_view, 20> OPS2 = {"**", "//", "<<", ">>", "<=", ">=", "==", "!=", "->", ":=",
                                                   "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "@=", "!="};
constexpr std::string_view OPS1 = "+-*/%@&|^~<>()[]{},:.;=";

} // namespace

bool FormulaLexer::fail_at(std::string description, int line, int column)
{
    m_error = {std::move(description), line, column};
    return false;
}

bool FormulaLexer::fail(std::string description, std::size_t pos)
{
    return fail_at(std::move(description), m_line, column_of(pos));
}

// Columns count characters, not bytes. Positions are asked for in increasing order
// along a line, so the count continues from the last answer (a long line stays linear).
int FormulaLexer::column_of(std::size_t pos)
{
    if (m_column_line != m_line_start || pos < m_column_pos) {
        m_column_line = m_line_start;
        m_column_pos = m_line_start;
        m_column = 1;
    }
    for (; m_column_pos < pos && m_column_pos < m_text.size(); ++m_column_pos)
        if ((static_cast<unsigned char>(m_text[m_column_pos]) & 0xC0) != 0x80)
            ++m_column;
    return m_column;
}

void FormulaLexer::push(TokenType type, std::size_t begin, std::size_t end)
{
    m_tokens.push_back({type, m_text.substr(begin, end - begin), m_line, column_of(begin)});
}

bool FormulaLexer::at_newline(std::size_t pos) const
{
    return pos < m_text.size() && (m_text[pos] == '\n' || m_text[pos] == '\r');
}

std::size_t FormulaLexer::skip_newline(std::size_t pos)
{
    if (m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n')
        ++pos;
    ++pos;
    ++m_line;
    m_line_start = pos;
    return pos;
}

bool FormulaLexer::utf8_length(std::size_t pos, std::size_t& length)
{
    const auto c = static_cast<unsigned char>(m_text[pos]);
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
    bool ok = n != 0 && pos + n <= m_text.size();
    for (std::size_t i = 1; ok && i < n; ++i) {
        const auto d = static_cast<unsigned char>(m_text[pos + i]);
        ok = (d & 0xC0) == 0x80;
        cp = (cp << 6) | (d & 0x3F);
    }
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
    int width = 0;
    std::size_t p = m_pos;
    while (p < m_text.size()) {
        const char c = m_text[p];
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
    m_pos = p;
    if (p >= m_text.size() || m_text[p] == '#' || at_newline(p)) {
        blank = true;
        return true;
    }
    blank = false;
    if (width > m_indents.back()) {
        m_indents.push_back(width);
        push(TokenType::Indent, p, p);
        return true;
    }
    while (width < m_indents.back()) {
        m_indents.pop_back();
        push(TokenType::Dedent, p, p);
    }
    if (width != m_indents.back())
        return fail("unindent does not match any outer indentation level", p);
    return true;
}

bool FormulaLexer::run()
{
    bool line_start = true;
    while (true) {
        if (line_start && m_brackets.empty()) {
            bool blank = false;
            if (!indentation(blank))
                return false;
            if (blank) {
                while (m_pos < m_text.size() && !at_newline(m_pos))
                    ++m_pos;  // a comment
                if (m_pos >= m_text.size())
                    break;
                m_pos = skip_newline(m_pos);
                continue;
            }
            line_start = false;
        }
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\f'))
            ++m_pos;
        if (m_pos >= m_text.size())
            break;
        const char c = m_text[m_pos];
        if (c == '#') {
            while (m_pos < m_text.size() && !at_newline(m_pos))
                ++m_pos;
            continue;
        }
        if (c == '\\') {
            if (at_newline(m_pos + 1)) {
                m_pos = skip_newline(m_pos + 1);
                continue;
            }
            if (m_pos + 1 >= m_text.size())
                return fail("unexpected end of text after line continuation character", m_pos);
            return fail("unexpected character after line continuation character", m_pos + 1);
        }
        if (at_newline(m_pos)) {
            if (m_brackets.empty()) {
                push(TokenType::Newline, m_pos, m_pos);
                line_start = true;
            }
            m_pos = skip_newline(m_pos);
            continue;
        }
        bool ok = false;
        if (is_digit(c) || (c == '.' && m_pos + 1 < m_text.size() && is_digit(m_text[m_pos + 1])))
            ok = number();
        else if (is_name_start(static_cast<unsigned char>(c)) || c == '"' || c == '\'')
            ok = name_or_string();
        else
            ok = op();
        if (!ok)
            return false;
    }
    if (!m_brackets.empty()) {
        const auto& b = m_brackets.back();
        return fail_at(std::string("'") + b.ch + "' was never closed", b.line, b.column);
    }
    if (!m_tokens.empty() && m_tokens.back().type != TokenType::Newline &&
        m_tokens.back().type != TokenType::Dedent)
        push(TokenType::Newline, m_pos, m_pos);
    while (m_indents.size() > 1) {
        m_indents.pop_back();
        push(TokenType::Dedent, m_pos, m_pos);
    }
    push(TokenType::End, m_pos, m_pos);
    return true;
}

bool FormulaLexer::name_or_string()
{
    const std::size_t begin = m_pos;
    std::size_t p = m_pos;
    while (p < m_text.size() && is_name_char(static_cast<unsigned char>(m_text[p]))) {
        std::size_t len = 1;
        if (!utf8_length(p, len))
            return false;
        p += len;
    }
    if (p < m_text.size() && (m_text[p] == '"' || m_text[p] == '\'') &&
        is_string_prefix(m_text.substr(begin, p - begin)))
        return string(begin, p);
    push(TokenType::Name, begin, p);
    m_pos = p;
    return true;
}

bool FormulaLexer::string(std::size_t begin, std::size_t quote)
{
    const char q = m_text[quote];
    const bool triple = quote + 2 < m_text.size() && m_text[quote + 1] == q && m_text[quote + 2] == q;
    const int start_line = m_line;
    const int start_column = column_of(begin);
    std::size_t p = quote + (triple ? 3 : 1);
    while (true) {
        if (p >= m_text.size()) {
            const std::string what = triple ? "unterminated triple-quoted string literal"
                                            : "unterminated string literal";
            return fail_at(what + " (detected at line " + std::to_string(m_line) + ")", start_line,
                           start_column);
        }
        const char c = m_text[p];
        if (c == '\\' && p + 1 < m_text.size()) {
            if (at_newline(p + 1))
                p = skip_newline(p + 1);
            else
                p += 2;
            continue;
        }
        if (at_newline(p)) {
            if (!triple)
                return fail_at("unterminated string literal (detected at line " + std::to_string(m_line) + ")",
                               start_line, start_column);
            p = skip_newline(p);
            continue;
        }
        if (c == q) {
            if (!triple) {
                ++p;
                break;
            }
            if (p + 2 < m_text.size() && m_text[p + 1] == q && m_text[p + 2] == q) {
                p += 3;
                break;
            }
        }
        std::size_t len = 1;
        if (!utf8_length(p, len))
            return false;
        p += len;
    }
    m_tokens.push_back({TokenType::String, m_text.substr(begin, p - begin), start_line, start_column});
    m_pos = p;
    return true;
}

bool FormulaLexer::number()
{
    const std::size_t begin = m_pos;
    std::size_t p = m_pos;
    const auto next = [&](std::size_t i) { return i < m_text.size() ? m_text[i] : '\0'; };
    // Digits with single underscores between them (and, after a base prefix, before them).
    auto digits = [&](auto is_ok, bool leading_underscore) -> bool {
        bool any = false, last_underscore = false;
        if (leading_underscore && next(p) == '_') {
            ++p;
            last_underscore = true;
        }
        while (p < m_text.size()) {
            const char c = m_text[p];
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
    if (m_text[p] == '0' && (c1 == 'x' || c1 == 'X' || c1 == 'o' || c1 == 'O' || c1 == 'b' || c1 == 'B')) {
        p += 2;
        bool ok = false;
        const char* name = "hexadecimal";
        if (c1 == 'x' || c1 == 'X')
            ok = digits([](char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }, true);
        else if (c1 == 'o' || c1 == 'O') {
            name = "octal";
            ok = digits([](char c) { return c >= '0' && c <= '7'; }, true);
        } else {
            name = "binary";
            ok = digits([](char c) { return c == '0' || c == '1'; }, true);
        }
        if (!ok || is_name_char(static_cast<unsigned char>(next(p))))
            return fail(std::string("invalid ") + name + " literal", begin);
    } else {
        bool fraction = false;
        const std::size_t int_begin = p;
        if (m_text[p] != '.' && !digits(is_digit, false))
            return fail("invalid decimal literal", begin);
        const std::size_t int_end = p;
        if (next(p) == '.') {
            fraction = true;
            ++p;
            if (is_digit(next(p)) && !digits(is_digit, false))
                return fail("invalid decimal literal", begin);
        }
        if ((next(p) == 'e' || next(p) == 'E') &&
            (is_digit(next(p + 1)) || ((next(p + 1) == '+' || next(p + 1) == '-') && is_digit(next(p + 2))))) {
            fraction = true;
            p += (next(p + 1) == '+' || next(p + 1) == '-') ? 2 : 1;
            if (!digits(is_digit, false))
                return fail("invalid decimal literal", begin);
        }
        if (next(p) == 'j' || next(p) == 'J') {
            ++p;
            fraction = true;
        }
        if (!fraction) {
            const std::string_view whole = m_text.substr(int_begin, int_end - int_begin);
            if (whole.size() > 1 && whole[0] == '0' &&
                whole.find_first_not_of("0_") != std::string_view::npos)
                return fail("leading zeros in decimal integer literals are not permitted; "
                            "use an 0o prefix for octal integers",
                            begin);
        }
        // A name glued to a number is an error unless it is a keyword (1if v else 2).
        if (is_name_start(static_cast<unsigned char>(next(p)))) {
            std::size_t q = p;
            while (q < m_text.size() && is_name_char(static_cast<unsigned char>(m_text[q])))
                ++q;
            if (!is_keyword(m_text.substr(p, q - p)))
                return fail("invalid decimal literal", begin);
        }
    }
    push(TokenType::Number, begin, p);
    m_pos = p;
    return true;
}

bool FormulaLexer::op()
{
    const std::string_view rest = m_text.substr(m_pos);
    std::size_t len = 0;
    for (auto o : OPS3)
        if (rest.substr(0, 3) == o)
            len = 3;
    if (len == 0 && (rest.substr(0, 3) == "<<=" || rest.substr(0, 3) == "..."))
        len = 3;
    if (len == 0)
        for (auto o : OPS2)
            if (rest.substr(0, 2) == o)
                len = 2;
    if (len == 0 && OPS1.find(rest[0]) != std::string_view::npos)
        len = 1;
    if (len == 0) {
        std::size_t n = 1;
        if (!utf8_length(m_pos, n))
            return false;
        // Decode the character for the message.
        unsigned cp = static_cast<unsigned char>(rest[0]);
        if (n > 1) {
            cp &= (0xFFu >> (n + 1));
            for (std::size_t i = 1; i < n; ++i)
                cp = (cp << 6) | (static_cast<unsigned char>(rest[i]) & 0x3Fu);
        }
        char buf[32];
        std::snprintf(buf, sizeof buf, "' (U+%04X)", cp);
        if (cp < 0x20 || cp == 0x7F) {
            std::snprintf(buf, sizeof buf, "U+%04X", cp);
            return fail(std::string("invalid non-printable character ") + buf, m_pos);
        }
        return fail("invalid character '" + std::string(rest.substr(0, n)) + buf, m_pos);
    }
    const char c = rest[0];
    if (len == 1 && (c == '(' || c == '[' || c == '{')) {
        if (static_cast<int>(m_brackets.size()) >= MAX_BRACKETS)
            return fail("too many nested parentheses", m_pos);
        m_brackets.push_back({c, m_line, column_of(m_pos)});
    } else if (len == 1 && (c == ')' || c == ']' || c == '}')) {
        if (m_brackets.empty())
            return fail(std::string("unmatched '") + c + "'", m_pos);
        const char open = m_brackets.back().ch;
        const char want = open == '(' ? ')' : open == '[' ? ']' : '}';
        if (c != want)
            return fail(std::string("closing parenthesis '") + c + "' does not match opening parenthesis '" +
                            open + "'",
                        m_pos);
        m_brackets.pop_back();
    }
    push(TokenType::Op, m_pos, m_pos + len);
    m_pos += len;
    return true;
}

} // namespace zarn
