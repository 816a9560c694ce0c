#pragma once
// The drawing surface of the character sheet: a Cairo PDF surface writing A4 pages
// into memory. Boxes, lines, the logo image (decoded once, stored once in the file
// and shown on every page) and texts laid out by TextShaper, whose fonts Cairo embeds
// as subsets with a text layer that copies and searches as the text was typed.
// The same drawing goes onto any other Cairo target (an image of a page, a band of
// a printed page) through the second constructor.
//
// Positions are those of the sheet's layout: points from the page's lower-left
// corner, y growing upwards; text is placed by its baseline. Cairo keeps the first
// error it meets and then draws nothing more; status() and finish() report it.

#include "output/sheet/SheetLayout.h"
#include "output/sheet/TextShaper.h"
#include "util/Result.h"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace zarn::sheet {

// A logo image larger than this many pixels on a side is skipped unread.
inline constexpr unsigned MAX_LOGO_SIDE = 4096;

class PdfCanvas {
public:
    PdfCanvas();
    // Draws onto that context instead of a PDF of its own (the canvas keeps a
    // reference). Its user space must be the page in points from the top-left corner;
    // end_page and finish have nothing to end there.
    explicit PdfCanvas(cairo_t* target);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    void set_info(const std::string& title, const std::string& author);

    // Filled rectangle; outlined too when line_width > 0.
    void box(double x, double y, double w, double h, Rgb fill, Rgb outline = {}, double line_width = 0);
    void line(double x1, double y1, double x2, double y2, Rgb colour, double width);
    // Lines [from, to) of a laid-out text, the first with its baseline at y, each next
    // one `pitch` lower; x is the left end, the centre or the right end of each line.
    void text(const ShapedText& text, double x, double y, Align align, Rgb colour, double pitch = 0,
        std::size_t from = 0, std::size_t to = std::numeric_limits<std::size_t>::max());

    // Reads a PNG logo for draw_logo. A missing, damaged or unusual file (over
    // MAX_LOGO_SIDE pixels on a side, a broken chunk, a bad filter byte, a palette
    // image without palette, ...) is no error: false, and draw_logo draws nothing.
    bool load_logo(const std::filesystem::path& png);
    // The same reading, for a logo shared by several canvases: a new image (the
    // caller releases it with cairo_surface_destroy), or nullptr.
    static cairo_surface_t* decode_logo(const std::filesystem::path& png);
    // Draws that decoded logo (the canvas keeps a reference; nullptr: none).
    void use_logo(cairo_surface_t* logo);
    bool has_logo() const { return _logo != nullptr; }
    // The logo scaled into the box, its transparency kept.
    void draw_logo(double x, double y, double w, double h);

    // Ends the page; the next drawing starts a new A4 page.
    void end_page();

    // Cairo's first error, if any.
    Status status() const;
    // Ends the document: its bytes, or the first error.
    Result<std::string> finish();

    // The Cairo context, for tests that provoke an error while drawing.
    cairo_t* cairo() { return _cr; }

private:
    std::string _bytes;
    bool _write_failed = false;
    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    cairo_surface_t* _logo = nullptr;
    bool _finished = false;
};

}  // namespace zarn::sheet
