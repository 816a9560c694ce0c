#pragma once
// The texts of one sheet, laid out once each: a text that stands in several places
// (a level "1", a label on every page) is laid out the first time and then shared.

#include "output/sheet/SheetLayout.h"
#include "output/sheet/TextShaper.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace zarn::sheet {

// The sheet's word wrap applied to a typed text: carriage returns removed, every
// paragraph (split at line feeds) with its runs of white space made single spaces
// and trimmed. Pango then breaks the lines.
std::string wrap_form(std::string_view text);

// A text upper-cased the same way in every locale (section bars).
std::string upper(std::string_view text);

class SheetTexts {
public:
    explicit SheetTexts(TextShaper& shaper) : _shaper(shaper) { }

    // As given, on one line (a line feed still begins a new line).
    Shaped line(std::string_view text, Face face, double size);
    // As given, broken into lines of at most `width`; with max_lines > 0 at most that
    // many lines, the last ending in "…" when text is left.
    Shaped wrapped(std::string_view text, Face face, double size, double width, int max_lines = 0);
    // A typed note or description in wrap_form, broken into lines of at most `width`.
    Shaped notes(std::string_view text, Face face, double size, double width);
    // A label fitted to `width`: at its size when it fits, else made smaller (not
    // below MIN_HEADING_SIZE), else wrapped at that size into at most max_lines lines
    // (every line when max_lines is 0).
    Shaped fitted(std::string_view text, Face face, double size, double width, int max_lines);
    // Broken into at most max_lines lines of `width` at the largest size, from `size`
    // down to MIN_HEADING_SIZE in quarter points, at which nothing is left out; at
    // MIN_HEADING_SIZE the last line ends in "…" when text is left even then.
    Shaped shrunk(std::string_view text, Face face, double size, double width, int max_lines);

    TextShaper& shaper() { return _shaper; }

private:
    Shaped cached(std::string_view text, Face face, double size, double width, int max_lines);

    TextShaper& _shaper;
    std::unordered_map<std::string, Shaped> _cache;
};

}  // namespace zarn::sheet
