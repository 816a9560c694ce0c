/*
 * Records drawing calls as per-page lists of variant operations and replays them in the same order
 * onto a PdfCanvas, so the page count is known before any page is painted. Drawing calls append to
 * the last page started, so new_page must come before the first of them.
 */
#include "output/sheet/SheetDocument.h"

#include <algorithm>

namespace zarn::sheet {

void SheetDocument::new_page()
{
    _pages.emplace_back();
}

void SheetDocument::box(double x, double y, double w, double h, Rgb fill, Rgb outline, double line_width)
{
    _pages.back().emplace_back(BoxOp{x, y, w, h, fill, outline, line_width});
}

void SheetDocument::line(double x1, double y1, double x2, double y2, Rgb colour, double width)
{
    _pages.back().emplace_back(LineOp{x1, y1, x2, y2, colour, width});
}

void SheetDocument::text(const Shaped& text, double x, double y, Align align, Rgb colour, double pitch,
    std::size_t from, std::size_t to)
{
    // An empty text, a start line past the last line or an empty range records nothing; `to` may
    // exceed the line count.
    if (!text || from >= text->line_count() || from >= to)
        return;
    _pages.back().emplace_back(TextOp{text, x, y, align, colour, pitch, from, to});
}

std::vector<char32_t> SheetDocument::unprintable() const
{
    std::vector<char32_t> out;
    for (const auto& page : _pages)
        for (const Op& op : page)
            if (const auto* t = std::get_if<TextOp>(&op))
                out.insert(out.end(), t->text->unprintable().begin(), t->text->unprintable().end());
    // Sorting then std::unique removes the duplicates that several texts bring.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void SheetDocument::logo(double x, double y, double w, double h)
{
    _pages.back().emplace_back(LogoOp{x, y, w, h});
}

void SheetDocument::paint_page(int index, PdfCanvas& canvas) const
{
    // at() throws for an index outside the pages. Operations paint in recorded order, so later
    // ones cover earlier ones.
    for (const Op& op : _pages.at(static_cast<std::size_t>(index))) {
        if (const auto* b = std::get_if<BoxOp>(&op))
            canvas.box(b->x, b->y, b->w, b->h, b->fill, b->outline, b->line_width);
        else if (const auto* l = std::get_if<LineOp>(&op))
            canvas.line(l->x1, l->y1, l->x2, l->y2, l->colour, l->width);
        else if (const auto* t = std::get_if<TextOp>(&op))
            canvas.text(*t->text, t->x, t->y, t->align, t->colour, t->pitch, t->from, t->to);
        else if (const auto* g = std::get_if<LogoOp>(&op))
            canvas.draw_logo(g->x, g->y, g->w, g->h);
    }
}

}  // namespace zarn::sheet
