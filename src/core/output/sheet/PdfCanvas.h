#pragma once
// A thin drawing surface over libharu for the character sheet: A4 pages, boxes,
// lines, text in the three standard Helvetica faces and PNG images, and the finished
// document as bytes. Text the standard fonts cannot show is drawn, run by run, in an
// embedded subset of a Unicode fallback face at the same size, colour and baseline
// (see TextRuns.h), and measured with that face's own widths; such text stays
// searchable because the fallback faces carry their Unicode mapping.
//
// libharu reports errors by code: the first one is kept and ends the drawing
// (error() says what it was); later calls draw nothing.

#include "util/Result.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zarn {

enum class Face { Regular, Bold, Oblique };
enum class Align { Left, Centre, Right };

struct Rgb {
    double r = 0, g = 0, b = 0;
    static constexpr Rgb hex(std::uint32_t v)
    {
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    }
};

class PdfCanvas {
public:
    explicit PdfCanvas(bool compress = true);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }

    void set_info(const std::string& title, const std::string& author);
    // Ends the current page (if any) and starts a new A4 portrait page.
    void new_page();
    double page_width() const;
    double page_height() const;

    // Filled rectangle; outlined too when line_width > 0.
    void box(double x, double y, double w, double h, Rgb fill, Rgb outline = {}, double line_width = 0);
    void line(double x1, double y1, double x2, double y2, Rgb colour, double width);
    void text(Face face, double size, Rgb colour, double x, double y, const QString& text,
        Align align = Align::Left);
    double width(Face face, double size, const QString& text);
    // Drops last characters until the text fits `limit` (or is empty); no ellipsis.
    QString cut(Face face, double size, const QString& text, double limit);
    // Draws an 8-bit, non-interlaced PNG scaled into the box; false (nothing drawn,
    // no error) when the file is not such a PNG or cannot be read.
    bool image(const std::filesystem::path& png, double x, double y, double w, double h);

    // The finished document.
    Result<std::string> bytes();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    std::string _error;
    friend struct PdfCanvasErrors;
};

}  // namespace zarn
