#include "rules/TomlPreScan.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zarn {

namespace {

constexpr int MAX_KEY_SEGMENTS = 128;
// The most tables and arrays that may stand around a value, counting the tables a
// header or a dotted key opens as well as inline tables and arrays. The TOML library
// (and the conversion after it) recurse once per level; real rules files need five.
constexpr int MAX_NESTING = 128;
constexpr std::string_view UTF8_BOM = "\xef\xbb\xbf";

bool is_ascii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

bool is_space(char c)
{
    return c == ' ' || c == '\t';
}

// The code point of the UTF-8 sequence at the start of `s` and its length in bytes;
// nothing for a sequence that is not valid UTF-8 (the TOML library refuses it).
std::optional<std::pair<std::uint32_t, std::size_t>> decode_utf8(std::string_view s)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return std::nullopt;
    }
    if (s.size() < length)
        return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xc0u) != 0x80u)
            return std::nullopt;
        code = (code << 6) | (byte(k) & 0x3fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return std::nullopt;
    return std::pair{code, length};
}

std::string escape_of(std::uint32_t code)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    const int digits = code > 0xffff ? 8 : 4;
    std::string out = digits == 8 ? "\\U" : "\\u";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += HEX[(code >> shift) & 0xfu];
    return out;
}

}  // namespace

TomlPreScan::TomlPreScan(std::string_view text) : _text(text)
{
    _refusal = scan();
    if (_refusal)
        _rewritten.reset();
    else if (_rewritten)
        _rewritten->append(_text.substr(_copied));
}

std::string TomlPreScan::position(std::size_t i) const
{
    const std::size_t line_start = i == 0 ? std::string_view::npos : _text.rfind('\n', i - 1);
    const std::size_t line =
        1 + std::count(_text.begin(), _text.begin() + static_cast<std::ptrdiff_t>(i), '\n');
    const std::size_t column = line_start == std::string_view::npos ? i + 1 : i - line_start;
    return " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

void TomlPreScan::rewrite_as_escape(std::size_t i)
{
    const auto decoded = decode_utf8(_text.substr(i));
    if (!decoded)
        return;
    if (!_rewritten)
        _rewritten.emplace().reserve(_text.size() + 16);
    _rewritten->append(_text.substr(_copied, i - _copied));
    _rewritten->append(escape_of(decoded->first));
    _copied = i + decoded->second;
}

std::optional<std::string> TomlPreScan::scan()
{
    const std::size_t n = _text.size();
    std::size_t i = _text.substr(0, UTF8_BOM.size()) == UTF8_BOM ? UTF8_BOM.size() : 0;
    // A string begins only where a key or a value may: after one of these, spaces
    // and tabs aside. A dot separates keys but is part of a number in a value.
    char previous = '\n';
    bool in_value = false;  // after the '=' of a key, until the value ends
    bool in_header = false;  // between the '[' that opens a table header and its ']'
    // The arrays and inline tables opened within a value, each with the depth of
    // what stands directly inside it.
    struct Open {
        char bracket;
        int depth;
    };
    std::vector<Open> open;
    int header_depth = 0;  // the depth of the table the last header names
    int depth = 0;  // tables and arrays around the current point
    const auto deeper = [&](std::size_t at) -> std::optional<std::string> {
        if (++depth <= MAX_NESTING)
            return std::nullopt;
        return "Tables and arrays nested deeper than " + std::to_string(MAX_NESTING) + " levels"
            + position(at);
    };
    int dots = 0;
    if (const auto nul = _text.find('\0'); nul != std::string_view::npos)
        return "Error while parsing: a NUL character (a zero byte) stands in the text" + position(nul);
    while (i < n) {
        const char c = _text[i];
        if (c == '#') {
            while (i < n && _text[i] != '\n')
                ++i;
            continue;
        }
        const bool string_may_begin = previous == '\n' || previous == '=' || previous == '['
            || previous == '{' || previous == ',' || (previous == '.' && !in_value);
        if ((c == '"' || c == '\'') && string_may_begin) {
            if (auto fault = skip_string(i))
                return fault;
            previous = c;
            continue;
        }
        if (!is_ascii(c))
            return "Error while parsing: a character outside ASCII stands outside a string or comment"
                + position(i);
        std::optional<std::string> fault;
        switch (c) {
        case '.':
            if (++dots >= MAX_KEY_SEGMENTS)
                return "Keys nested deeper than " + std::to_string(MAX_KEY_SEGMENTS) + " levels"
                    + position(i);
            // In a key each dot opens a table; in a value it belongs to a number.
            if (!in_value)
                fault = deeper(i);
            break;
        case '=': in_value = true; break;
        case '[':
            if (in_value) {
                fault = deeper(i);
                open.push_back({'[', depth});
            } else if (open.empty() && (previous == '\n' || in_header)) {
                // A table header ("[a.b]", or "[[a.b]]" for an array of tables),
                // whose keys stay keys; it is counted from the root.
                if (!in_header)
                    depth = 0;
                in_header = true;
                fault = deeper(i);
            }
            break;
        case '{':
            if (in_value) {
                fault = deeper(i);
                open.push_back({'{', depth});
            }
            in_value = false;
            break;
        case ']':
        case '}':
            if (!open.empty() && open.back().bracket == (c == ']' ? '[' : '{')) {
                open.pop_back();
                depth = open.empty() ? header_depth : open.back().depth;
                in_value = true;
            } else if (c == ']' && in_header) {
                header_depth = depth;
                in_header = false;
            }
            break;
        case ',':
            if (!open.empty()) {
                depth = open.back().depth;
                if (open.back().bracket == '{')
                    in_value = false;
            }
            break;
        case '\n':
            if (open.empty()) {
                in_value = false;
                in_header = false;
                depth = header_depth;
            }
            break;
        default: break;
        }
        if (fault)
            return fault;
        if (c == '\n' || c == '=' || c == ',' || c == '[' || c == ']' || c == '{' || c == '}')
            dots = 0;
        if (!is_space(c))
            previous = c;
        ++i;
    }
    return std::nullopt;
}

// Moves `i` from the opening quote of a string past its closing one.
std::optional<std::string> TomlPreScan::skip_string(std::size_t& i)
{
    const std::size_t n = _text.size();
    const std::size_t start = i;
    const char quote = _text[i];
    const bool basic = quote == '"';
    const bool multi_line = _text.substr(i, 3) == std::string(3, quote);
    const auto not_closed = [&] {
        return std::string("Error while parsing string: the string that begins here is ")
            + (multi_line ? "never closed" : "not closed on its line") + position(start);
    };
    i += multi_line ? 3 : 1;
    while (i < n) {
        const char c = _text[i];
        if (c == quote) {
            if (!multi_line) {
                ++i;
                return std::nullopt;
            }
            // Up to two quotes before the closing three belong to the string.
            std::size_t run = 0;
            while (i + run < n && _text[i + run] == quote)
                ++run;
            if (run >= 3) {
                i += std::min<std::size_t>(run, 5);
                return std::nullopt;
            }
            i += run;
        } else if (c == '\n' && !multi_line) {
            return not_closed();
        } else if (c == '\\' && basic) {
            const std::size_t backslash = i++;
            if (i == n)
                break;
            if (!is_ascii(_text[i]))
                return "Error while parsing string: a backslash before a character outside ASCII begins no "
                       "escape"
                    + position(backslash);
            const bool line_ending =
                multi_line && (is_space(_text[i]) || _text[i] == '\r' || _text[i] == '\n');
            if (!line_ending) {
                if (_text[i] != '\n')
                    ++i;
                continue;
            }
            while (i < n && is_space(_text[i]))
                ++i;
            if (i < n && !is_ascii(_text[i]))
                return "Error while parsing string: a line-ending backslash must be the last non-whitespace "
                       "character on its line"
                    + position(backslash);
            while (i < n && (is_space(_text[i]) || _text[i] == '\r' || _text[i] == '\n'))
                ++i;
            if (i < n && !is_ascii(_text[i]))
                rewrite_as_escape(i);
        } else {
            ++i;
        }
    }
    return not_closed();
}

}  // namespace zarn
