/*
 * Holds a laid-out sheet document, one page-number text per page and a Cairo logo surface it owns,
 * and paints any page onto a PdfCanvas. render wraps caller pixels in a Cairo image surface and
 * paints one page, or a band of it, through paint. png renders a whole page into a fresh image and
 * streams it into a string. The logo is destroyed by the destructor or by move assignment; a
 * moved-from object holds no document and no logo.
 */
#include "output/sheet/SheetPages.h"

#include "output/sheet/PdfCanvas.h"
#include "output/sheet/SheetDocument.h"
#include "output/sheet/SheetLayout.h"

#include <cairo.h>

#include <cmath>
#include <exception>
#include <new>
#include <utility>

namespace zarn {

using namespace sheet;

SheetPages::SheetPages(
    std::unique_ptr<SheetDocument> document, std::vector<Shaped> page_numbers, cairo_surface_t* logo)
    : _document(std::move(document)), _numbers(std::move(page_numbers)), _logo(logo)
{
}

SheetPages::~SheetPages()
{
    if (_logo)
        cairo_surface_destroy(_logo);
}

SheetPages::SheetPages(SheetPages&& other) noexcept
    : _document(std::move(other._document)),
      _numbers(std::move(other._numbers)),
      _logo(std::exchange(other._logo, nullptr))
{
}

SheetPages& SheetPages::operator=(SheetPages&& other) noexcept
{
    if (this != &other) {
        // The logo held so far is released before the other's is taken over.
        if (_logo)
            cairo_surface_destroy(_logo);
        _document = std::move(other._document);
        _numbers = std::move(other._numbers);
        _logo = std::exchange(other._logo, nullptr);
    }
    return *this;
}

int SheetPages::page_count() const
{
    // A moved-from object has no document, so it reports 0 pages and render rejects every index.
    return _document ? _document->page_count() : 0;
}

void SheetPages::paint(int index, PdfCanvas& canvas) const
{
    // The logo is handed over before painting, so page operations that draw it can find it.
    canvas.use_logo(_logo);
    _document->paint_page(index, canvas);
    // The page number is drawn only when a text exists for that index, right-aligned 6 mm above
    // the page's bottom edge.
    if (static_cast<std::size_t>(index) < _numbers.size())
        canvas.text(*_numbers[static_cast<std::size_t>(index)], PAGE_W - MARGIN, 6 * MM, Align::Right, GREY3);
}

int SheetPages::pixel_width(double scale)
{
    // At 300 dpi, scale is 300/72, and 595.28 pt × 4.1667 rounds to 2480 pixels.
    return static_cast<int>(std::lround(PAGE_W * scale));
}

int SheetPages::pixel_height(double scale)
{
    return static_cast<int>(std::lround(PAGE_H * scale));
}

Status SheetPages::render(
    int index, double scale, int top, unsigned char* pixels, int width, int height, int stride) const
{
    if (index < 0 || index >= page_count())
        return Status::failure("The sheet has no page " + std::to_string(index + 1) + ".");
    // Each pixel takes 4 bytes, so a row needs at least width × 4 bytes; !(scale > 0) also rejects
    // NaN.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4 || stride % 4 != 0 || !(scale > 0))
        return Status::failure("The page cannot be drawn into that image.");
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Translating before scaling keeps `top` in pixels, so the band starts at pixel row `top` of
    // the page.
    cairo_translate(cr, 0, -top);
    cairo_scale(cr, scale, scale);
    Status drawn = ok_status();
    try {
        PdfCanvas canvas(cr);
        paint(index, canvas);
        drawn = canvas.status();
    } catch (const std::bad_alloc&) {
        drawn = Status::failure("Not enough memory to draw the sheet.");
    } catch (const std::exception& e) {
        drawn = Status::failure(std::string("The sheet could not be drawn: ") + e.what());
    }
    cairo_destroy(cr);
    // Flushed so that everything drawn is in the caller's pixels before the surface is dropped.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return drawn;
}

namespace {

cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length)
{
    try {
        // A failed append is reported to Cairo as a write error, so no exception passes through
        // Cairo's C code.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Result<std::string> SheetPages::png(int index, double dpi) const
{
    const double scale = dpi / 72;
    const int width = pixel_width(scale), height = pixel_height(scale);
    // !(dpi >= 1) also rejects NaN; both sides are capped at 32767 pixels.
    if (!(dpi >= 1) || width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return Result<std::string>::failure("A page cannot be drawn at " + std::to_string(dpi) + " dpi.");
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return Result<std::string>::failure("Not enough memory to draw the sheet.");
    }
    // Flushed before render writes straight into the data, then marked dirty so Cairo reads the
    // new pixels.
    cairo_surface_flush(image);
    const Status drawn = render(index, scale, 0, cairo_image_surface_get_data(image), width, height,
        cairo_image_surface_get_stride(image));
    cairo_surface_mark_dirty(image);
    std::string bytes;
    const cairo_status_t written =
        drawn ? cairo_surface_write_to_png_stream(image, append_png, &bytes) : CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    if (!drawn)
        return Result<std::string>::failure(drawn.error());
    if (written != CAIRO_STATUS_SUCCESS)
        return Result<std::string>::failure(
            std::string("The page could not be written as PNG: ") + cairo_status_to_string(written));
    return bytes;
}

}  // namespace zarn
