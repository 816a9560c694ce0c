#pragma once
// The sheet's pages as a list of drawing operations, made before anything reaches the
// PDF: the page count, which every page number shows, is known only when the last
// section has been placed. The texts are held laid out, so painting draws the glyphs
// measured while planning and measures nothing again.

#include "output/sheet/PdfCanvas.h"
#include "output/sheet/SheetLayout.h"
#include "output/sheet/TextShaper.h"

#include <cstddef>
#include <limits>
#include <variant>
#include <vector>

namespace zarn::sheet {

class SheetDocument {
public:
    // Starts a new page; the drawing calls go to the last page started.
    void new_page();
    int page_count() const { return static_cast<int>(_pages.size()); }
    // The characters of the drawn texts that print as the missing-glyph box or as
    // U+FFFD (ShapedText::unprintable), sorted, each once.
    std::vector<char32_t> unprintable() const;

    void box(double x, double y, double w, double h, Rgb fill, Rgb outline = {}, double line_width = 0);
    void line(double x1, double y1, double x2, double y2, Rgb colour, double width);
    void text(const Shaped& text, double x, double y, Align align, Rgb colour, double pitch = 0,
        std::size_t from = 0, std::size_t to = std::numeric_limits<std::size_t>::max());
    void logo(double x, double y, double w, double h);

    // Draws the operations of page `index` (from 0) onto the canvas.
    void paint_page(int index, PdfCanvas& canvas) const;

private:
    struct BoxOp {
        double x, y, w, h;
        Rgb fill, outline;
        double line_width;
    };
    struct LineOp {
        double x1, y1, x2, y2;
        Rgb colour;
        double width;
    };
    struct TextOp {
        Shaped text;
        double x, y;
        Align align;
        Rgb colour;
        double pitch;
        std::size_t from, to;
    };
    struct LogoOp {
        double x, y, w, h;
    };
    using Op = std::variant<BoxOp, LineOp, TextOp, LogoOp>;

    std::vector<std::vector<Op>> _pages;
};

}  // namespace zarn::sheet
