/*
 * Builds the user's report on characters the sheet could not print: each is named with its U+
 * number, and the font packages that would cover them are picked from the character's Unicode
 * type, its script and a few code point ranges. font_package_for classifies one character, and
 * unprintable_message walks the list, names the first ones and gathers each package once.
 */
#include "output/sheet/UnprintableReport.h"

#include "rules/RuleTables.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>

namespace zarn::sheet {

namespace {

// At most this many characters are named, and a longer list ends in an ellipsis, but packages are
// still gathered from every character.
constexpr std::size_t MAX_NAMED = 20;

bool is_noncharacter(char32_t c)
{
    // The second test catches the last two code points of every plane: 0x1FFFF & 0xFFFE gives
    // 0xFFFE, as does 0xFFFE itself.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool is_emoji(char32_t c)
{
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || c == 0xFE0F;
}

bool is_cjk(char32_t c, GUnicodeScript script)
{
    switch (script) {
    case G_UNICODE_SCRIPT_HAN:
    case G_UNICODE_SCRIPT_HIRAGANA:
    case G_UNICODE_SCRIPT_KATAKANA:
    case G_UNICODE_SCRIPT_HANGUL:
    case G_UNICODE_SCRIPT_BOPOMOFO: return true;
    default:
        // CJK punctuation, enclosed and compatibility forms, full-width forms.
        return (c >= 0x3000 && c <= 0x33FF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
    }
}

void replace_all(std::string& text, const std::string& what, const std::string& with)
{
    // The search resumes after the inserted text, so a replacement that itself holds the
    // placeholder is not scanned again and the loop ends.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string named(char32_t c)
{
    char code[16];
    // %04X pads to at least four hex digits, giving U+00E9, while higher planes take five digits,
    // as in U+1F600.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const auto u = static_cast<gunichar>(c);
    // Characters that would show nothing legible (noncharacters, spaces, controls, private use)
    // are given by number only; the others read as "é (U+00E9)".
    if (is_noncharacter(c) || !g_unichar_isgraph(u) || g_unichar_type(u) == G_UNICODE_PRIVATE_USE)
        return code;
    char utf8[8] = {};
    g_unichar_to_utf8(u, utf8);
    return std::string(utf8) + " (" + code + ")";
}

}  // namespace

const char* font_package_for(char32_t c)
{
    const auto u = static_cast<gunichar>(c);
    const GUnicodeType type = g_unichar_type(u);
    if (is_noncharacter(c) || type == G_UNICODE_PRIVATE_USE || type == G_UNICODE_UNASSIGNED
        || type == G_UNICODE_SURROGATE || type == G_UNICODE_CONTROL)
        return nullptr;
    // Emoji and CJK are tested before the script, because many of them, such as U+2600..U+27BF and
    // the CJK space U+3000, have the Common script and would otherwise fall to the later branches.
    if (is_emoji(c))
        return "fonts-noto-color-emoji";
    const GUnicodeScript script = g_unichar_get_script(u);
    if (is_cjk(c, script))
        return "fonts-noto-cjk";
    // Common and Inherited characters below U+2100 (punctuation, digits, combining marks) go with
    // the Latin face; Common symbols above that, such as U+2192, fall to the last package.
    const bool common = script == G_UNICODE_SCRIPT_COMMON || script == G_UNICODE_SCRIPT_INHERITED;
    if (script == G_UNICODE_SCRIPT_LATIN || script == G_UNICODE_SCRIPT_GREEK
        || script == G_UNICODE_SCRIPT_CYRILLIC || (common && c < 0x2100))
        return "fonts-urw-base35";
    return "fonts-noto-core";
}

std::string unprintable_message(const std::vector<char32_t>& characters)
{
    if (characters.empty())
        return {};
    std::string chars;
    std::vector<std::string> packages;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i < MAX_NAMED)
            chars += (i ? ", " : "") + named(characters[i]);
        if (const char* package = font_package_for(characters[i]))
            if (std::find(packages.begin(), packages.end(), package) == packages.end())
                packages.emplace_back(package);
    }
    if (characters.size() > MAX_NAMED)
        chars += ", \u2026";
    std::string message = t("msg_sheet_unprintable",
        "These characters could not be printed; the sheet shows a box or \u201c\uFFFD\u201d in their place: "
        "{chars}");
    replace_all(message, "{chars}", chars);
    if (!packages.empty()) {
        std::string list;
        for (const std::string& package : packages)
            list += (list.empty() ? "" : ", ") + package;
        std::string install =
            t("msg_sheet_font_packages", "These font packages would print them: {packages}");
        replace_all(install, "{packages}", list);
        message += '\n' + install;
    }
    return message;
}

}  // namespace zarn::sheet
