#pragma once
// Text of the character sheet, laid out by Pango: font fallback through fontconfig to a
// face that has each character (Hangul, Arabic, Hebrew, CJK, Greek, symbols, emoji),
// HarfBuzz shaping, bidi, synthetic bold and oblique where a face lacks them, and line
// breaking by the rules of each script. Latin text keeps the Helvetica metrics the
// layout is computed with: "Helvetica" (Nimbus Sans of fonts-urw-base35, metric
// identical) at 72 units per inch, kerning off, metrics unhinted and glyph positions
// not rounded, so widths are the AFM widths of the standard fonts.
//
// A text is laid out once (ShapedText) and then drawn wherever it stands: the sheet
// plans its rows from the line counts and widths, and draws the same glyphs later.

#include "output/sheet/SheetLayout.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoGlyphItem PangoGlyphItem;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoAttrList PangoAttrList;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace zarn::sheet {

// A laid-out text: its lines, each a row of glyph runs with their x offsets from the
// line's left end, in the order of the text. Drawn by PdfCanvas::text.
class ShapedText {
public:
    struct Run {
        double x = 0;
        PangoGlyphItem* item = nullptr;  // owned
    };
    struct Line {
        double width = 0;
        std::vector<Run> runs;
    };

    ShapedText() = default;
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    // The UTF-8 text the runs index into.
    const std::string& text() const { return _text; }
    const std::vector<Line>& lines() const { return _lines; }
    std::size_t line_count() const { return _lines.size(); }
    // The widest line.
    double width() const { return _width; }
    double size() const { return _size; }
    // The characters that print as the missing-glyph box (no installed face has
    // them) or, being noncharacters, as U+FFFD; sorted, each once.
    const std::vector<char32_t>& unprintable() const { return _unprintable; }
    // Lines were left out at max_lines: the last line ends in "…", which stands for
    // the rest of the text in the PDF's text layer.
    bool ellipsized() const { return _ellipsized; }
    // What the lines show, each line's text ended by a line feed and the "…" where
    // it stands: laid out again, it draws the same lines without the left-out text.
    const std::string& shown() const { return _shown; }

private:
    friend class TextShaper;
    std::string _text;
    std::vector<Line> _lines;
    double _width = 0;
    double _size = 0;
    std::vector<char32_t> _unprintable;
    bool _ellipsized = false;
    std::string _shown;
};

using Shaped = std::shared_ptr<const ShapedText>;

// A text as the sheet hands it to Pango and Cairo: valid UTF-8 without NUL
// characters, each noncharacter (U+FFFE, U+FFFF, U+FDD0..U+FDEF, ...) replaced by
// U+FFFD and added to `replaced` (Cairo refuses them in a PDF).
std::string printable_utf8(std::string_view text, std::vector<char32_t>* replaced = nullptr);

class TextShaper {
public:
    // The engine of the process: one Pango context, its font descriptions and one
    // layout object, made at the first use (fontconfig's start) and kept until the
    // process ends. The sheet is drawn on one thread (the event loop's, or the
    // command line's).
    static TextShaper& instance();
    // Gives back the engine, Pango's font map, Cairo's font caches and fontconfig's
    // configuration (which fontconfig keeps in a form a leak checker cannot follow);
    // the next instance() starts them again. For a process that has no other use for
    // fontconfig: the command line's export, the sheet tests.
    static void release_all();

    TextShaper();
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // The language of the rules in force (ISO 639-3, "jpn", "kor", "zho", ...): picks
    // the regional forms of Han characters among the fallback faces.
    void set_language(std::string_view code);

    // Lays out `text` in the face and size. With wrap_width > 0 the lines are broken
    // to that width (at word ends, inside a word that is wider than the width);
    // line feeds always begin a new line. With max_lines > 0 at most that many lines
    // are kept and the last ends in "…" when text is left out (the whole text stays
    // in the PDF's text layer). An empty text has no lines.
    Shaped shape(std::string_view text, Face face, double size, double wrap_width = 0, int max_lines = 0);
    // The width of a text on one line.
    double width(std::string_view text, Face face, double size);

private:
    PangoFontDescription* font(Face face, double size);
    // Adds a laid-out line of the window that starts `offset` bytes into the text.
    static void take_line(ShapedText& shaped, PangoLayoutLine* line, const char* window, std::size_t offset);

    PangoContext* _context = nullptr;
    PangoLayout* _layout = nullptr;
    PangoAttrList* _attributes = nullptr;
    std::vector<std::pair<long, PangoFontDescription*>> _fonts;
};

}  // namespace zarn::sheet
