/*
 * Sorts a text's characters into font runs for the sheet. text_runs takes a fast path for
 * printable Latin-1; otherwise it reorders right-to-left text through ICU, gives each code point a
 * font with font_for, and merges neighbours that share a font. winansi_byte decides what the
 * standard font can show, and to_winansi turns a Standard run into those bytes, so both rely on
 * one mapping.
 */
#include "output/sheet/TextRuns.h"

#include <QList>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>

#include <array>
#include <memory>

namespace zarn {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> CP1252_HIGH = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

int winansi_byte(char32_t c)
{
    // Printable ASCII and 0xA0..0xFF are their own byte. Only 0x80..0xFFFF is searched in the
    // table, so its zero entries can never match.
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    if (c >= 0x80 && c <= 0xFFFF)
        for (std::size_t i = 0; i < CP1252_HIGH.size(); ++i)
            if (CP1252_HIGH[i] == c)
                return static_cast<int>(0x80 + i);
    // Control characters, and anything else outside the mapping, give −1.
    return -1;
}

bool is_cjk(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xA960 && c <= 0xA97F)
        || (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

RunFont font_for(char32_t c)
{
    if (winansi_byte(c) >= 0)
        return RunFont::Standard;
    return is_cjk(c) ? RunFont::Cjk : RunFont::Unicode;
}

bool needs_reordering(const QString& text)
{
    // Only strongly right-to-left characters trigger reordering; digits and neutral characters
    // alone leave the text as it is.
    for (char32_t c : text.toUcs4()) {
        const UCharDirection dir = u_charDirection(static_cast<UChar32>(c));
        if (dir == U_RIGHT_TO_LEFT || dir == U_RIGHT_TO_LEFT_ARABIC)
            return true;
    }
    return false;
}

struct BidiCloser {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

// Joined Arabic forms, then the visual order of the line. On any ICU failure the
// logical text is kept: the characters are all still there, only in reading order.
QString visual_order(const QString& logical)
{
    const auto* src = reinterpret_cast<const UChar*>(logical.utf16());
    const auto length = static_cast<int32_t>(logical.size());
    UErrorCode err = U_ZERO_ERROR;
    // U_SHAPE_LENGTH_GROW_SHRINK lets the shaped length differ from the input length, so the
    // buffer has room to spare and is then cut to the length returned.
    std::u16string shaped(static_cast<std::size_t>(length) * 2 + 8, u'\0');
    const int32_t shaped_length = u_shapeArabic(src, length, reinterpret_cast<UChar*>(shaped.data()),
        static_cast<int32_t>(shaped.size()),
        U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK, &err);
    if (U_FAILURE(err))
        return logical;
    shaped.resize(static_cast<std::size_t>(shaped_length));

    std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_open());
    // A failure here stays in err, and ICU calls given a failed err do nothing, so the check after
    // ubidi_writeReordered covers both calls. UBIDI_DEFAULT_LTR takes the paragraph direction from
    // its first strong character.
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(shaped.data()), shaped_length, UBIDI_DEFAULT_LTR,
        nullptr, &err);
    std::u16string visual(shaped.size() + 8, u'\0');
    const int32_t visual_length = ubidi_writeReordered(bidi.get(), reinterpret_cast<UChar*>(visual.data()),
        static_cast<int32_t>(visual.size()), UBIDI_DO_MIRRORING | UBIDI_REMOVE_BIDI_CONTROLS, &err);
    if (U_FAILURE(err))
        return logical;
    return QString::fromUtf16(visual.data(), visual_length);
}

}  // namespace

std::vector<TextRun> text_runs(const QString& logical)
{
    // Most texts are plain Latin-1 and make one run as they are.
    bool latin = true;
    for (QChar ch : logical) {
        const char16_t u = ch.unicode();
        // Printable Latin-1 characters are all ones that winansi_byte maps to themselves, so such
        // a text needs no table lookup and no reordering.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF) {
            latin = false;
            break;
        }
    }
    if (latin)
        return {TextRun{RunFont::Standard, logical}};

    const QString visual = needs_reordering(logical) ? visual_order(logical) : logical;
    std::vector<TextRun> runs;
    const std::u32string chars = visual.toStdU32String();
    for (char32_t c : chars) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            c = U' ';  // control characters print as a space
        // A space joins whatever run it follows: fewer font switches.
        const RunFont font = (c == U' ' && !runs.empty()) ? runs.back().font : font_for(c);
        if (runs.empty() || runs.back().font != font)
            runs.push_back({font, {}});
        // Each code point is appended on its own, so a character above U+FFFF keeps its surrogate
        // pair together.
        runs.back().text += QString::fromUcs4(&c, 1);
    }
    return runs;
}

std::string to_winansi(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (char32_t c : text.toStdU32String()) {
        const int b = winansi_byte(c);
        // One output byte per code point; unmapped ones become '?'.
        out += b >= 0 ? static_cast<char>(b) : '?';
    }
    return out;
}

}  // namespace zarn
