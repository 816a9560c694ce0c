#pragma once
// Reads a PDF back with poppler, the library behind pdftotext and most Linux viewers,
// through its document and output-device interface: per page the texts drawn (each
// a run of glyphs of one font and size along one baseline, with the Unicode text the
// PDF maps them to), the filled rectangles with their colour, every glyph drawn as
// glyph id 0 (the missing-glyph box), the images drawn, and the page's text layer as
// pdftotext extracts it (what a reader copies and searches).

#include <GfxFont.h>
#include <GfxState.h>
#include <GlobalParams.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zarn::test {

struct PdfText {
    int page = 0;  // from 1
    std::string font;  // the font's PostScript name without its subset tag
    double size = 0, x = 0, y = 0;  // baseline start, points from the lower-left corner
    std::string text;  // UTF-8
    double x_end = 0;  // where the run ends
    int colour = 0;  // 0xRRGGBB
};

struct PdfRect {
    int page = 0;
    double x = 0, y = 0, w = 0, h = 0;
    int fill = 0;  // 0xRRGGBB
};

struct PdfReadBack {
    bool ok = false;  // poppler read the file without complaint
    int pages = 0;
    std::vector<PdfText> texts;
    std::vector<PdfRect> rects;
    int notdef_glyphs = 0;  // glyphs drawn as glyph id 0
    std::vector<std::string> notdef_fonts;
    int image_draws = 0;  // images drawn, on all pages
    int distinct_images = 0;  // image objects in the file that were drawn
    std::vector<std::string> text_layer;  // per page, as pdftotext gives it (reading order), when asked for
    std::vector<std::string> raw_text_layer;  // per page, in drawing order

    std::vector<PdfText> on_page(int page) const
    {
        std::vector<PdfText> out;
        for (const auto& t : texts)
            if (t.page == page)
                out.push_back(t);
        return out;
    }
    const PdfText* find(const std::string& text, int page = 0) const
    {
        for (const auto& t : texts)
            if (t.text == text && (page == 0 || t.page == page))
                return &t;
        return nullptr;
    }
};

namespace detail {

inline int& poppler_errors()
{
    static int count = 0;
    return count;
}

inline void count_poppler_error(ErrorCategory, Goffset, const char*)
{
    ++poppler_errors();
}

inline void ensure_poppler()
{
    static GlobalParamsIniter initer(count_poppler_error);
}

inline void append_utf8(std::string& out, Unicode c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

class ReadBackDev : public OutputDev {
public:
    explicit ReadBackDev(PdfReadBack& out) : _out(out) { }

    bool upsideDown() override { return false; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return true; }

    void startPage(int page, GfxState*, XRef*) override
    {
        _page = page;
        _run = -1;
    }

    void fill(GfxState* state) override { add_rects(state); }
    void eoFill(GfxState* state) override { add_rects(state); }

    void drawChar(GfxState* state, double x, double y, double dx, double dy, double origin_x, double origin_y,
        CharCode code, int, const Unicode* u, int u_len) override
    {
        double px, py, adx, ady;
        state->transform(x - origin_x, y - origin_y, &px, &py);
        state->transformDelta(dx, dy, &adx, &ady);
        const GfxFont* font = state->getFont().get();
        const std::string name = font ? font->getNameWithoutSubsetTag() : std::string();
        const double size = state->getTransformedFontSize();
        const int colour = fill_colour(state);
        if (font && is_notdef(font, code)) {
            ++_out.notdef_glyphs;
            _out.notdef_fonts.push_back(name);
        }
        std::string text;
        for (int i = 0; i < u_len; ++i)
            append_utf8(text, u[i]);
        if (_run >= 0) {
            PdfText& run = _out.texts[static_cast<std::size_t>(_run)];
            if (run.page == _page && run.font == name && run.colour == colour
                && std::abs(run.size - size) < 1e-3 && std::abs(run.y - py) < 0.01
                && std::abs(run.x_end - px) < 0.05) {
                run.text += text;
                run.x_end = px + adx;
                return;
            }
        }
        _out.texts.push_back({_page, name, size, px, py, text, px + adx, colour});
        _run = static_cast<int>(_out.texts.size()) - 1;
    }

    void drawImage(
        GfxState*, Object* ref, Stream*, int, int, GfxImageColorMap*, bool, const int*, bool) override
    {
        image(ref);
    }
    void drawSoftMaskedImage(GfxState*, Object* ref, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int,
        int, GfxImageColorMap*, bool) override
    {
        image(ref);
    }
    void drawMaskedImage(GfxState*, Object* ref, Stream*, int, int, GfxImageColorMap*, bool, Stream*, int,
        int, bool, bool) override
    {
        image(ref);
    }

    int distinct_images() const { return static_cast<int>(_images.size()); }

private:
    static bool is_notdef(const GfxFont* font, CharCode code)
    {
        if (font->isCIDFont()) {
            // The fonts Cairo embeds map codes to CIDs one to one (Identity-H), and
            // CID 0 is .notdef; a CIDToGIDMap may map further.
            const auto* cid = static_cast<const GfxCIDFont*>(font);
            if (code == 0)
                return true;
            const int* map = cid->getCIDToGID();
            return map && code < cid->getCIDToGIDLen() && map[code] == 0;
        }
        auto* simple = const_cast<Gfx8BitFont*>(static_cast<const Gfx8BitFont*>(font));
        const char* glyph = code < 256 ? simple->getEncoding()[code] : nullptr;
        return glyph && std::string(glyph) == ".notdef";
    }

    static int fill_colour(GfxState* state)
    {
        GfxRGB rgb;
        state->getFillRGB(&rgb);
        return (static_cast<int>(std::lround(colToDbl(rgb.r) * 255)) << 16)
            | (static_cast<int>(std::lround(colToDbl(rgb.g) * 255)) << 8)
            | static_cast<int>(std::lround(colToDbl(rgb.b) * 255));
    }

    void add_rects(GfxState* state)
    {
        const int fill = fill_colour(state);
        const GfxPath* path = state->getPath();
        for (int i = 0; i < path->getNumSubpaths(); ++i) {
            const GfxSubpath* sub = path->getSubpath(i);
            const int n = sub->getNumPoints();
            if (n < 4 || n > 5)
                continue;
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (int k = 0; k < n; ++k) {
                double px, py;
                state->transform(sub->getX(k), sub->getY(k), &px, &py);
                x0 = std::min(x0, px);
                y0 = std::min(y0, py);
                x1 = std::max(x1, px);
                y1 = std::max(y1, py);
            }
            _out.rects.push_back({_page, x0, y0, x1 - x0, y1 - y0, fill});
        }
    }

    void image(Object* ref)
    {
        ++_out.image_draws;
        if (ref && ref->isRef())
            _images.insert(ref->getRef().num);
    }

    PdfReadBack& _out;
    int _page = 0;
    int _run = -1;
    std::set<int> _images;
};

inline void append_text(void* stream, const char* text, int len)
{
    static_cast<std::string*>(stream)->append(text, static_cast<std::size_t>(len));
}

}  // namespace detail

// reading_order: also the text layer as pdftotext orders it (text_layer); the
// layer in drawing order (raw_text_layer) is always read.
inline PdfReadBack read_back_pdf(const std::string& bytes, bool reading_order = true)
{
    detail::ensure_poppler();
    PdfReadBack result;
    const int errors_before = detail::poppler_errors();
    auto* stream = new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
    PDFDoc doc(stream);
    if (!doc.isOk())
        return result;
    result.pages = doc.getNumPages();
    detail::ReadBackDev dev(result);
    for (int p = 1; p <= result.pages; ++p) {
        doc.displayPage(&dev, p, 72, 72, 0, true, false, false);
        std::string layer, raw;
        if (reading_order) {
            TextOutputDev text(detail::append_text, &layer, false, 0, false);
            doc.displayPage(&text, p, 72, 72, 0, true, false, false);
        }
        {
            TextOutputDev text(detail::append_text, &raw, false, 0, true);
            doc.displayPage(&text, p, 72, 72, 0, true, false, false);
        }
        result.text_layer.push_back(std::move(layer));
        result.raw_text_layer.push_back(std::move(raw));
    }
    result.distinct_images = dev.distinct_images();
    result.ok = detail::poppler_errors() == errors_before;
    return result;
}

}  // namespace zarn::test
