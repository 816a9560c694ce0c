#include "output/sheet/SheetText.h"

#include <QString>

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zarn::sheet {

std::string wrap_form(std::string_view text)
{
    std::string valid(text);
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
    char head[64];
    std::snprintf(head, sizeof head, "%d|%.3f|%.3f|%d|", static_cast<int>(face), size, width, max_lines);
    std::string key = head;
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
    return cached(text, face, size, std::max(width, 1.0), max_lines);
}

Shaped SheetTexts::notes(std::string_view text, Face face, double size, double width)
{
    return cached(wrap_form(text), face, size, std::max(width, 1.0), 0);
}

Shaped SheetTexts::fitted(std::string_view text, Face face, double size, double width, int max_lines)
{
    width = std::max(width, 1.0);
    Shaped at_size = line(text, face, size);
    if (at_size->width() <= width && at_size->line_count() <= 1)
        return at_size;
    if (at_size->line_count() <= 1 && size > MIN_HEADING_SIZE) {
        // Widths scale with the size (no hinting, no kerning).
        const double smaller =
            std::max(MIN_HEADING_SIZE, std::floor(size * width / at_size->width() * 100) / 100);
        Shaped made_smaller = line(text, face, smaller);
        if (made_smaller->width() <= width)
            return made_smaller;
    }
    return cached(text, face, MIN_HEADING_SIZE, width, max_lines);
}

}  // namespace zarn::sheet
