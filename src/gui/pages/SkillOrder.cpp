/*
 * Turns each name into a folded key and sorts positions by those keys. full_case_fold expands the
 * characters listed in full_expansion and folds every other code point on its own with Qt.
 * skill_listing_order computes each key once and sorts indices, not the names themselves.
 */
#include "pages/SkillOrder.h"

#include <QList>

#include <algorithm>
#include <numeric>

namespace zarn::pages {

namespace {

// Characters whose full case folding is more than one character (the common part
// of Unicode's CaseFolding.txt status F); all others use Qt's simple folding.
const char32_t* full_expansion(char32_t c)
{
    switch (c) {
    case 0x00DF: return U"ss";
    case 0x1E9E: return U"ss";
    case 0x0130: return U"i\u0307";
    case 0x0149: return U"\u02BCn";
    case 0x01F0: return U"j\u030C";
    case 0x0390: return U"\u03B9\u0308\u0301";
    case 0x03B0: return U"\u03C5\u0308\u0301";
    case 0x0587: return U"\u0565\u0582";
    case 0x1E96: return U"h\u0331";
    case 0x1E97: return U"t\u0308";
    case 0x1E98: return U"w\u030A";
    case 0x1E99: return U"y\u030A";
    case 0x1E9A: return U"a\u02BE";
    case 0xFB00: return U"ff";
    case 0xFB01: return U"fi";
    case 0xFB02: return U"fl";
    case 0xFB03: return U"ffi";
    case 0xFB04: return U"ffl";
    case 0xFB05: return U"st";
    case 0xFB06: return U"st";
    default: return nullptr;
    }
}

}  // namespace

std::u32string full_case_fold(const QString& text)
{
    std::u32string out;
    // Working on whole code points keeps a character outside the basic plane in one piece, and
    // folding it as a one-character string lets Qt's simple folding treat it alone.
    for (char32_t c : text.toUcs4()) {
        if (const char32_t* expansion = full_expansion(c)) {
            out += expansion;
            continue;
        }
        const QList<uint> folded = QString::fromUcs4(&c, 1).toCaseFolded().toUcs4();
        for (uint f : folded)
            out += static_cast<char32_t>(f);
    }
    return out;
}

std::vector<std::size_t> skill_listing_order(const std::vector<QString>& names)
{
    std::vector<std::u32string> keys;
    keys.reserve(names.size());
    for (const QString& name : names)
        keys.push_back(full_case_fold(name));
    // Positions start as 0, 1, 2, …, so the result maps each listing place to an index into names.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The strings compare code point by code point, and the stable sort keeps equal keys in input
    // order. For example, "Strasse" and "Straße" both fold to "strasse", so whichever comes first
    // in names is listed first.
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace zarn::pages
