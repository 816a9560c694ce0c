/*
 * Prepares typed text for the shaper and keeps one layout for each distinct request. Every
 * SheetTexts method passes through cached, which keys on face, size, width, line limit and text,
 * and calls the TextShaper only on a miss. fitted and shrunk are built on line and wrapped, so
 * each size they try is also kept and reused.
 */
#include "output/sheet/SheetText.h"

#include <QString>

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace zarn::sheet {

std::string wrap_form(std::string_view text)
{
    std::string valid(text);
    // NULs are removed first because g_utf8_make_valid's result is assigned as a C string, and an
    // embedded NUL would cut the text at that point.
    valid.erase(std::remove(valid.begin(), valid.end(), '\0'), valid.end());
    if (!g_utf8_validate(valid.data(), static_cast<gssize>(valid.size()), nullptr)) {
        gchar* made = g_utf8_make_valid(valid.data(), static_cast<gssize>(valid.size()));
        valid = made;
        g_free(made);
    }
    std::string out;
    out.reserve(valid.size());
    bool pending_space = false;  // white space seen after a word of this paragraph
    bool has_word = false;
    const char* p = valid.c_str();
    const char* end = p + valid.size();
    while (p < end) {
        const gunichar c = g_utf8_get_char(p);
        const char* next = g_utf8_next_char(p);
        if (c == '\r') {
            // removed
        } else if (c == '\n') {
            out += '\n';
            pending_space = false;
            has_word = false;
        } else if (g_unichar_isspace(c)) {
            // A space is remembered only after a word and written only before the next one, so
            // leading and trailing white space disappear. Example: "  a \t b \r\n c" becomes "a
            // b\nc".
            pending_space = has_word;
        } else {
            if (pending_space)
                out += ' ';
            pending_space = false;
            has_word = true;
            out.append(p, next);
        }
        p = next;
    }
    return out;
}

std::string upper(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUpper().toStdString();
}

Shaped SheetTexts::cached(std::string_view text, Face face, double size, double width, int max_lines)
{
    // Sizes and widths to a thousandth of a point, in digits no locale changes.
    std::string key = std::to_string(static_cast<int>(face)) + '|' + std::to_string(std::lround(size * 1000))
        + '|' + std::to_string(std::lround(width * 1000)) + '|' + std::to_string(max_lines) + '|';
    // The text goes last, after fields made only of digits, so no text can make two different
    // requests share a key. Sizes closer than half a thousandth of a point share an entry.
    key.append(text);
    if (auto it = _cache.find(key); it != _cache.end())
        return it->second;
    Shaped shaped = _shaper.shape(text, face, size, width, max_lines);
    _cache.emplace(std::move(key), shaped);
    return shaped;
}

Shaped SheetTexts::line(std::string_view text, Face face, double size)
{
    return cached(text, face, size, 0, 0);
}

Shaped SheetTexts::wrapped(std::string_view text, Face face, double size, double width, int max_lines)
{
    // The width is at least one point, because the shaper treats a width of 0 or less as no
    // wrapping at all.
    return cached(text, face, size, std::max(width, 1.0), max_lines);
}

Shaped SheetTexts::notes(std::string_view text, Face face, double size, double width)
{
    return cached(wrap_form(text), face, size, std::max(width, 1.0), 0);
}

namespace {

// A text this long fits no line of the sheet at MIN_HEADING_SIZE; it is not measured
// on one line (where Pango's widths would overflow for a very long one).
constexpr std::size_t FIT_ON_ONE_LINE_BYTES = 1024;

}  // namespace

Shaped SheetTexts::fitted(std::string_view text, Face face, double size, double width, int max_lines)
{
    width = std::max(width, 1.0);
    if (text.size() > FIT_ON_ONE_LINE_BYTES)
        return cached(text, face, MIN_HEADING_SIZE, width, max_lines);
    Shaped at_size = line(text, face, size);
    if (at_size->width() <= width && at_size->line_count() <= 1)
        return at_size;
    // A text with a line feed already has more than one line, so it is never made smaller, only
    // wrapped.
    if (at_size->line_count() <= 1 && size > MIN_HEADING_SIZE) {
        // Widths scale with the size (no hinting, no kerning).
        const double smaller =
            std::max(MIN_HEADING_SIZE, std::floor(size * width / at_size->width() * 100) / 100);
        // Example: size 7.5, width 30 and a measured width of 40 give floor(562.5)/100 = 5.62
        // points. It is measured again because the proportion can still leave it just too wide.
        Shaped made_smaller = line(text, face, smaller);
        if (made_smaller->width() <= width)
            return made_smaller;
    }
    return cached(text, face, MIN_HEADING_SIZE, width, max_lines);
}

Shaped SheetTexts::shrunk(std::string_view text, Face face, double size, double width, int max_lines)
{
    Shaped at_size = wrapped(text, face, size, width, max_lines);
    if (!at_size->ellipsized() || size <= MIN_HEADING_SIZE)
        return at_size;
    Shaped smallest = wrapped(text, face, MIN_HEADING_SIZE, width, max_lines);
    if (smallest->ellipsized())
        return smallest;
    // The largest quarter point that leaves nothing out: fits at `low`, not at `high`.
    long low = std::lround(MIN_HEADING_SIZE * 4);
    long high = std::lround(size * 4);
    Shaped best = smallest;
    // Example: size 9 gives high = 36. Each step halves the gap between a count known to fit and
    // one known not to, and best keeps the layout of the latest count that fit.
    while (high - low > 1) {
        const long mid = (low + high) / 2;
        Shaped at_mid = wrapped(text, face, static_cast<double>(mid) / 4, width, max_lines);
        if (at_mid->ellipsized()) {
            high = mid;
        } else {
            low = mid;
            best = at_mid;
        }
    }
    return best;
}

}  // namespace zarn::sheet
