#include "output/sheet/TextShaper.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zarn::sheet {

namespace {

// Code points that Unicode keeps for a program's own use and never assigns
// (U+FDD0..U+FDEF and the last two of every plane). Cairo refuses them in a PDF's
// text, and no font has them.
bool is_noncharacter(gunichar c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

}  // namespace

std::string printable_utf8(std::string_view text, std::vector<char32_t>* replaced)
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
    const char* p = valid.c_str();
    const char* end = p + valid.size();
    while (p < end) {
        const char* next = g_utf8_next_char(p);
        const gunichar c = g_utf8_get_char(p);
        if (is_noncharacter(c)) {
            if (replaced)
                replaced->push_back(static_cast<char32_t>(c));
            out += "\xEF\xBF\xBD";  // U+FFFD, the replacement character
        } else {
            out.append(p, next);
        }
        p = next;
    }
    return out;
}

namespace {

bool is_missing(PangoGlyph glyph)
{
    return glyph == 0 || ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) && glyph != PANGO_GLYPH_INVALID_INPUT);
}

// ISO 639-3 codes of the shipped rules files to the tags fontconfig orders faces by.
const char* language_tag(std::string_view code)
{
    static const std::pair<std::string_view, const char*> tags[] = {{"jpn", "ja"}, {"kor", "ko"},
        {"zho", "zh-cn"}, {"ara", "ar"}, {"heb", "he"}, {"ell", "el"}, {"rus", "ru"}, {"ukr", "uk"},
        {"vie", "vi"}, {"tur", "tr"}, {"pol", "pl"}, {"ces", "cs"}, {"deu", "de"}, {"fra", "fr"},
        {"ita", "it"}, {"spa", "es"}, {"por", "pt"}, {"nld", "nl"}, {"swe", "sv"}, {"ind", "id"}};
    for (const auto& [iso3, tag] : tags)
        if (iso3 == code)
            return tag;
    return "en";
}

}  // namespace

ShapedText::~ShapedText()
{
    for (Line& line : _lines)
        for (Run& run : line.runs)
            pango_glyph_item_free(run.item);
}

namespace {

TextShaper* engine = nullptr;

void release_engine()
{
    if (!engine)
        return;
    delete engine;
    engine = nullptr;
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
}

}  // namespace

TextShaper& TextShaper::instance()
{
    if (!engine) {
        engine = new TextShaper();
        // At the end of the process the engine, Pango's font map and Cairo's font
        // caches are given back, so that a leak checker sees only what was lost.
        static const bool registered = std::atexit(release_engine) == 0;
        (void)registered;
    }
    return *engine;
}

void TextShaper::release_all()
{
    release_engine();
    FcFini();
}

TextShaper::TextShaper()
{
    // fontconfig reads its configuration here, on this thread, before Pango's font
    // map would start it on a thread of its own.
    FcInit();
    PangoFontMap* map = pango_cairo_font_map_get_default();
    _context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(_context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(_context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(_context, FALSE);
    pango_context_set_language(_context, pango_language_from_string("en"));

    _attributes = pango_attr_list_new();
    // The layout is computed with the standard fonts' widths, which know no kerning
    // and no f-ligatures (the scripts that need ligatures have them as required ones).
    pango_attr_list_insert(_attributes, pango_attr_font_features_new("kern 0, liga 0"));
    // A word broken at the line's end gets no hyphen: the text copies as it was typed.
    pango_attr_list_insert(_attributes, pango_attr_insert_hyphens_new(FALSE));

    _layout = pango_layout_new(_context);
    pango_layout_set_attributes(_layout, _attributes);
    pango_layout_set_wrap(_layout, PANGO_WRAP_WORD_CHAR);
}

TextShaper::~TextShaper()
{
    for (auto& [key, description] : _fonts)
        pango_font_description_free(description);
    g_object_unref(_layout);
    pango_attr_list_unref(_attributes);
    g_object_unref(_context);
}

void TextShaper::set_language(std::string_view code)
{
    PangoLanguage* language = pango_language_from_string(language_tag(code));
    if (pango_context_get_language(_context) == language)
        return;
    pango_context_set_language(_context, language);
    pango_layout_context_changed(_layout);
}

PangoFontDescription* TextShaper::font(Face face, double size)
{
    const long key = static_cast<long>(face) * 1000000L + std::lround(size * 1000);
    for (const auto& [k, description] : _fonts)
        if (k == key)
            return description;
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family_static(description, "Helvetica");
    pango_font_description_set_weight(
        description, face == Face::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(
        description, face == Face::Oblique ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    pango_font_description_set_size(description, static_cast<gint>(std::lround(size * PANGO_SCALE)));
    _fonts.emplace_back(key, description);
    return description;
}

namespace {

// Long texts are laid out a window of this many bytes at a time: Pango's work on a
// paragraph grows faster than its length (a word wider than the line is broken by
// shaping what is left of it again for every line), and its widths in Pango units
// overflow past about two million points on one line.
constexpr std::size_t WINDOW_BYTES = 2048;
// An elided text (at most max_lines lines) is laid out from at most this many bytes
// per line: its last line holds all the rest, and a longer one would overflow.
// What lies beyond is left out on paper anyway.
constexpr std::size_t ELIDED_BYTES_PER_LINE = 64 * 1024;

// The start of the character at or before `at`.
std::size_t char_start(const std::string& text, std::size_t at)
{
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

}  // namespace

void TextShaper::take_line(ShapedText& shaped, PangoLayoutLine* line, const char* window, std::size_t offset)
{
    ShapedText::Line out;
    int x = 0;
    for (GSList* r = line->runs; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
            if (!is_missing(glyph))
                continue;
            // Pango's box for a character no face has carries the character; a face's
            // own empty glyph (id 0) is found through the text.
            const auto c = static_cast<char32_t>((glyph & PANGO_GLYPH_UNKNOWN_FLAG)
                    ? glyph & ~PANGO_GLYPH_UNKNOWN_FLAG
                    : g_utf8_get_char(window + run->item->offset + run->glyphs->log_clusters[i]));
            shaped._unprintable.push_back(c);
        }
        PangoGlyphItem* copy = pango_glyph_item_copy(run);
        copy->item->offset += static_cast<int>(offset);
        out.runs.push_back({pango_units_to_double(x), copy});
        x += pango_glyph_string_get_width(run->glyphs);
    }
    if (shaped._ellipsized) {
        std::vector<const PangoItem*> items;
        for (const ShapedText::Run& run : out.runs)
            items.push_back(run.item->item);
        std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->offset < b->offset; });
        for (const PangoItem* item : items)
            shaped._shown += (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                ? std::string("\u2026")
                : shaped._text.substr(
                    static_cast<std::size_t>(item->offset), static_cast<std::size_t>(item->length));
        shaped._shown += '\n';
    }
    out.width = pango_units_to_double(x);
    // Drawn in the order of the text (a right-to-left run after the text before
    // it), so that the PDF holds the text in reading order whatever the direction.
    std::stable_sort(
        out.runs.begin(), out.runs.end(), [](const ShapedText::Run& a, const ShapedText::Run& b) {
            return a.item->item->offset < b.item->item->offset;
        });
    shaped._width = std::max(shaped._width, out.width);
    shaped._lines.push_back(std::move(out));
}

Shaped TextShaper::shape(std::string_view text, Face face, double size, double wrap_width, int max_lines)
{
    auto shaped = std::make_shared<ShapedText>();
    shaped->_size = size;
    if (text.empty())
        return shaped;
    shaped->_text = printable_utf8(text, &shaped->_unprintable);
    const std::string& all = shaped->_text;
    if (all.empty())
        return shaped;

    pango_layout_set_font_description(_layout, font(face, size));
    pango_layout_set_width(_layout, wrap_width > 0 ? pango_units_from_double(wrap_width) : -1);
    pango_layout_set_height(_layout, max_lines > 0 ? -max_lines : -1);
    pango_layout_set_ellipsize(_layout, max_lines > 0 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);

    // A wrapped text is laid out window by window: all lines of a window but its
    // last are kept, and the next window starts where that last line starts, so the
    // lines are those of the whole text laid out at once. A window that makes one
    // line only (no break opportunity in it) ends that line.
    const bool windowed = wrap_width > 0 && max_lines <= 0;
    const std::size_t elided_limit =
        max_lines > 0 ? ELIDED_BYTES_PER_LINE * static_cast<std::size_t>(max_lines) : all.size();
    std::size_t start = 0;
    for (;;) {
        std::size_t end = elided_limit < all.size() ? char_start(all, elided_limit) : all.size();
        if (windowed && all.size() - start > WINDOW_BYTES)
            end = std::max(start + 1, char_start(all, start + WINDOW_BYTES));
        const bool last_window = end == all.size() || !windowed;
        const char* window = all.data() + start;
        pango_layout_set_text(_layout, window, static_cast<int>(end - start));
        if (max_lines > 0)
            shaped->_ellipsized = pango_layout_is_ellipsized(_layout) || end < all.size();

        GSList* lines = pango_layout_get_lines_readonly(_layout);
        const std::size_t count = g_slist_length(lines);
        const std::size_t keep = last_window || count < 2 ? count : count - 1;
        std::size_t taken = 0;
        GSList* l = lines;
        for (; l && taken < keep; l = l->next, ++taken)
            take_line(*shaped, static_cast<PangoLayoutLine*>(l->data), window, start);
        if (last_window)
            break;
        start =
            l ? start + static_cast<std::size_t>(static_cast<PangoLayoutLine*>(l->data)->start_index) : end;
    }
    std::sort(shaped->_unprintable.begin(), shaped->_unprintable.end());
    shaped->_unprintable.erase(
        std::unique(shaped->_unprintable.begin(), shaped->_unprintable.end()), shaped->_unprintable.end());
    return shaped;
}

double TextShaper::width(std::string_view text, Face face, double size)
{
    return shape(text, face, size)->width();
}

}  // namespace zarn::sheet
