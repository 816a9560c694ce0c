#pragma once
// The character sheet laid out once and drawn page by page onto any target: the PDF
// file (export_pdf), images of the pages (the preview window, the command line's PNG
// pages) and printed pages. Every target draws the same operations of the same
// layout, so they all show the same pages.
//
// The laid-out texts belong to the text engine of the process (TextShaper), which
// runs on one thread: lay the sheet out, draw it and drop it on that thread.

#include "util/Result.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace zarn {

class CharacterState;

namespace sheet {
class PdfCanvas;
class SheetDocument;
class ShapedText;
}  // namespace sheet

class SheetPages {
public:
    // The pages of the document, their page numbers (one text per page) and the
    // decoded logo (taken over; nullptr: none). Made by lay_out_sheet.
    SheetPages(std::unique_ptr<sheet::SheetDocument> document,
        std::vector<std::shared_ptr<const sheet::ShapedText>> page_numbers, cairo_surface_t* logo);
    ~SheetPages();
    SheetPages(SheetPages&& other) noexcept;
    SheetPages& operator=(SheetPages&& other) noexcept;
    SheetPages(const SheetPages&) = delete;
    SheetPages& operator=(const SheetPages&) = delete;

    int page_count() const;

    // Draws page `index` (from 0), its page number included, onto the canvas.
    void paint(int index, sheet::PdfCanvas& canvas) const;

    // The size in pixels of a page drawn at `scale` pixels per point (dpi / 72).
    static int pixel_width(double scale);
    static int pixel_height(double scale);

    // Draws page `index` at `scale` pixels per point into a band of pixels: the rows
    // of the page from `top` on, width x height pixels, `stride` bytes from one row to
    // the next, 32-bit premultiplied ARGB in the machine's byte order (Cairo's
    // ARGB32, Qt's Format_ARGB32_Premultiplied). The band is made white first, so
    // the page is white paper wherever nothing is drawn.
    Status render(
        int index, double scale, int top, unsigned char* pixels, int width, int height, int stride) const;

    // Page `index` as a PNG file's bytes, at `dpi` pixels per inch.
    Result<std::string> png(int index, double dpi) const;

private:
    std::unique_ptr<sheet::SheetDocument> _document;
    std::vector<std::shared_ptr<const sheet::ShapedText>> _numbers;
    cairo_surface_t* _logo = nullptr;
};

// Lays out the sheet of the character as export_pdf draws it (the logo looked for in
// those folders, in order). Fails as export_pdf does on a skill level or modifier
// that holds no whole number, or when anything goes wrong while laying out.
Result<SheetPages> lay_out_sheet(
    const CharacterState& state, const std::vector<std::filesystem::path>& logo_folders = {});

}  // namespace zarn
