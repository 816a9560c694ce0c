/*
 * Wraps a Cairo context in drawing calls that take the sheet's bottom-up coordinates, flipping
 * each y with page_y before it reaches Cairo. The default constructor makes a PDF surface whose
 * stream appends to _bytes. The other constructor draws onto a caller's context and owns no
 * surface, so end_page does nothing there and finish fails. Logo PNGs are checked, decoded from
 * memory and held as a reference-counted image surface. finish ends the surface and hands over the
 * bytes; the destructor ends it only when finish did not.
 */
#include "output/sheet/PdfCanvas.h"

#include "util/FileIo.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

namespace zarn::sheet {

namespace {

// Cairo calls this from C, so no exception may leave it. An allocation failure becomes a write
// error, which Cairo then keeps as the surface's status.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::string*>(closure);
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// The caller must ensure that at + 3 lies inside bytes; png_header_usable checks the size first.
std::uint32_t be32(std::string_view bytes, std::size_t at)
{
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// A PNG whose header (the first chunk, which the format puts first) gives a size
// the sheet will decode.
bool png_header_usable(std::string_view bytes)
{
    static constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1a\n";
    // The 33 bytes are the 8-byte signature plus the IHDR chunk: a 4-byte length (13), a 4-byte
    // type, 13 bytes of data and a 4-byte CRC. Width and height open the data, at bytes 16 and 20.
    if (bytes.size() < 33 || bytes.substr(0, 8) != SIGNATURE || be32(bytes, 8) != 13
        || bytes.substr(12, 4) != "IHDR")
        return false;
    const std::uint32_t width = be32(bytes, 16);
    const std::uint32_t height = be32(bytes, 20);
    return width > 0 && height > 0 && width <= MAX_LOGO_SIDE && height <= MAX_LOGO_SIDE;
}

struct PngReader {
    std::string_view bytes;
    std::size_t at = 0;
};

// Cairo's read callback over bytes in memory. A request past the end returns a read error, so
// decoding fails instead of reading beyond the buffer.
cairo_status_t read_png(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<PngReader*>(closure);
    if (reader->bytes.size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

double page_y(double y)
{
    // A point 10 above the page's bottom edge has Cairo y PAGE_H - 10, measured down from the top.
    return PAGE_H - y;
}

// Ends the document: Cairo subsets and writes the fonts. Cairo 1.16's subsetter of
// CID-keyed CFF fonts (Noto Sans CJK) loses 768 bytes per face and document; that is
// not ours to mend, so the leak checker of the sanitizer build looks away meanwhile.
void finish_surface(cairo_surface_t* surface)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler cairo_subsetting;
#endif
    cairo_surface_finish(surface);
}

}  // namespace

PdfCanvas::PdfCanvas()
{
    // Cairo calls append_bytes with &_bytes for each chunk of PDF it writes, so _bytes grows as
    // pages are shown and the document is finished.
    _surface = cairo_pdf_surface_create_for_stream(append_bytes, &_bytes, PAGE_W, PAGE_H);
    _cr = cairo_create(_surface);
}

// _surface stays null here; end_page, finish and the destructor test it.
PdfCanvas::PdfCanvas(cairo_t* target) : _cr(cairo_reference(target))
{
}

PdfCanvas::~PdfCanvas()
{
    if (_logo)
        cairo_surface_destroy(_logo);
    // The context is released first. The surface is then finished (fonts written) unless finish
    // already did it, and released.
    cairo_destroy(_cr);
    if (!_surface)
        return;
    if (!_finished)
        finish_surface(_surface);
    cairo_surface_destroy(_surface);
}

void PdfCanvas::set_info(const std::string& title, const std::string& author)
{
    cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_AUTHOR, author.c_str());
    // The creator field gets the author text as well.
    cairo_pdf_surface_set_metadata(_surface, CAIRO_PDF_METADATA_CREATOR, author.c_str());
}

void PdfCanvas::box(double x, double y, double w, double h, Rgb fill, Rgb outline, double line_width)
{
    // Cairo rectangles grow downwards from their corner, so the corner passed is the box's top
    // edge, y + h, flipped. For y 10 and h 20 that is Cairo y PAGE_H - 30.
    cairo_rectangle(_cr, x, page_y(y + h), w, h);
    cairo_set_source_rgb(_cr, fill.r, fill.g, fill.b);
    if (line_width > 0) {
        // fill_preserve keeps the path so that the same rectangle can be stroked in the outline
        // colour.
        cairo_fill_preserve(_cr);
        cairo_set_source_rgb(_cr, outline.r, outline.g, outline.b);
        cairo_set_line_width(_cr, line_width);
        cairo_stroke(_cr);
    } else {
        cairo_fill(_cr);
    }
}

void PdfCanvas::line(double x1, double y1, double x2, double y2, Rgb colour, double width)
{
    cairo_move_to(_cr, x1, page_y(y1));
    cairo_line_to(_cr, x2, page_y(y2));
    cairo_set_source_rgb(_cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(_cr, width);
    cairo_stroke(_cr);
}

void PdfCanvas::text(const ShapedText& text, double x, double y, Align align, Rgb colour, double pitch,
    std::size_t from, std::size_t to)
{
    const auto& lines = text.lines();
    // Clamping turns the default, the largest size_t, into all lines. An empty range draws
    // nothing.
    to = std::min(to, lines.size());
    if (from >= to)
        return;
    cairo_set_source_rgb(_cr, colour.r, colour.g, colour.b);
    for (std::size_t i = from; i < to; ++i) {
        const ShapedText::Line& line = lines[i];
        double left = x;
        if (align == Align::Centre)
            left -= line.width / 2;
        else if (align == Align::Right)
            left -= line.width;
        const double baseline = page_y(y - static_cast<double>(i - from) * pitch);
        for (const ShapedText::Run& run : line.runs) {
            cairo_move_to(_cr, left + run.x, baseline);
            // Each run is drawn from the whole text's UTF-8 string through its glyph item, at its
            // own offset within the line.
            pango_cairo_show_glyph_item(_cr, text.text().c_str(), run.item);
        }
    }
    // Drops the current point left by the last move_to, so later drawing starts with an empty
    // path.
    cairo_new_path(_cr);
}

cairo_surface_t* PdfCanvas::decode_logo(const std::filesystem::path& png)
{
    const Result<std::string> file = read_whole_file(png);
    // The header is checked before Cairo decodes, so an image over MAX_LOGO_SIDE is refused before
    // its pixels are allocated.
    if (!file || !png_header_usable(*file))
        return nullptr;
    PngReader reader{*file};
    // reader points into *file, which lives until this function returns; the stream is read during
    // this call.
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(read_png, &reader);
    // On failure Cairo returns an error surface rather than null. It is destroyed here, so callers
    // only ever see nullptr.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_width(image) <= 0
        || cairo_image_surface_get_height(image) <= 0) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

bool PdfCanvas::load_logo(const std::filesystem::path& png)
{
    cairo_surface_t* image = decode_logo(png);
    // use_logo takes its own reference, so the decoding's reference is dropped and the canvas
    // keeps the only one.
    use_logo(image);
    if (image)
        cairo_surface_destroy(image);
    return image != nullptr;
}

void PdfCanvas::use_logo(cairo_surface_t* logo)
{
    // Passing the logo already held changes nothing. Without this check, releasing the old logo
    // first could free the image before it is referenced again.
    if (logo == _logo)
        return;
    if (_logo)
        cairo_surface_destroy(_logo);
    _logo = logo ? cairo_surface_reference(logo) : nullptr;
}

void PdfCanvas::draw_logo(double x, double y, double w, double h)
{
    if (!_logo)
        return;
    const int pw = cairo_image_surface_get_width(_logo);
    const int ph = cairo_image_surface_get_height(_logo);
    cairo_save(_cr);
    cairo_translate(_cr, x, page_y(y + h));
    // Scaling by box size over pixel size makes the image's pixel rectangle fill the box exactly.
    // save and restore undo this transform for later drawing.
    cairo_scale(_cr, w / pw, h / ph);
    cairo_set_source_surface(_cr, _logo, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(_cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(_cr, 0, 0, pw, ph);
    cairo_fill(_cr);
    cairo_restore(_cr);
}

void PdfCanvas::end_page()
{
    // Only the canvas's own PDF has pages to end.
    if (_surface)
        cairo_show_page(_cr);
}

Status PdfCanvas::status() const
{
    // The context's error is reported first. A failure of the target surface, such as a write
    // error, shows only on the surface.
    cairo_status_t s = cairo_status(_cr);
    if (s == CAIRO_STATUS_SUCCESS)
        s = cairo_surface_status(cairo_get_target(_cr));
    if (s == CAIRO_STATUS_SUCCESS)
        return ok_status();
    return Status::failure(std::string("The PDF could not be drawn: ") + cairo_status_to_string(s));
}

Result<std::string> PdfCanvas::finish()
{
    // An earlier drawing error is returned without finishing; the destructor finishes the surface
    // later.
    if (Status s = status(); !s)
        return Result<std::string>::failure(s.error());
    if (!_surface)
        return Result<std::string>::failure("The sheet was not drawn as a PDF.");
    finish_surface(_surface);
    // The flag stops the destructor from finishing the surface a second time. Finishing can fail
    // on its own, hence the second check.
    _finished = true;
    if (Status s = status(); !s)
        return Result<std::string>::failure(s.error());
    // The bytes are moved out, which leaves _bytes empty.
    return std::move(_bytes);
}

}  // namespace zarn::sheet
