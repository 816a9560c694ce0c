#pragma once
// A look over TOML text before the TOML library parses it, keeping from the library
// the inputs that reach faults of its own:
// - it recurses once per key segment and overflows the stack on keys of some ten
//   thousand segments ("a.a.a...."), so keys that deep are refused;
// - it (and the conversion of what it read) recurses once per level of nesting, so
//   no value may stand inside more than 128 tables and arrays, counting
//   those that table headers and dotted keys open beside inline tables and arrays
//   (a 26 KB file of inline tables with long dotted keys nests thirteen thousand
//   deep and overflowed the stack);
// - it may take a NUL character for the end of the text, so any NUL is refused;
// - its test for non-ASCII whitespace reaches a point marked unreachable (undefined
//   behaviour) for many characters. It makes that test on characters outside
//   strings and comments, so such a character is refused there before it looks; and
//   inside a multi-line basic string on the character after a backslash and on the
//   first one after a line-ending backslash: the first is refused (no escape
//   begins with it), the second is handed to the library as its \u escape, which
//   leaves the string as it was.
// Strings begin where the library begins them (at a key or a value, not at a quote
// in the middle of a word such as 1'x'), and one that is not closed is refused with
// the place where it begins.

#include <optional>
#include <string>
#include <string_view>

namespace zarn {

class TomlPreScan {
public:
    explicit TomlPreScan(std::string_view text);

    // Why the text is refused, with its line and column; empty when it may be parsed.
    const std::optional<std::string>& refusal() const { return _refusal; }
    // What to give the TOML library: the text itself, or its copy with the escapes
    // described above. Points into the text given or into this object.
    std::string_view text() const { return _rewritten ? std::string_view(*_rewritten) : _text; }

private:
    std::optional<std::string> scan();
    std::optional<std::string> skip_string(std::size_t& i);
    void rewrite_as_escape(std::size_t i);
    std::string position(std::size_t i) const;

    std::string_view _text;
    std::optional<std::string> _refusal;
    std::optional<std::string> _rewritten;
    std::size_t _copied = 0;  // how much of the text _rewritten holds
};

}  // namespace zarn
