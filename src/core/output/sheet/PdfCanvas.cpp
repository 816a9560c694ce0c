#include "output/sheet/PdfCanvas.h"

#include "output/sheet/GlyphComponents.h"
#include "output/sheet/PngCheck.h"
#include "output/sheet/TextRuns.h"
#include "util/FileIo.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_fontdef.h>

#include <array>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zarn {

namespace {

constexpr const char* HELVETICA[] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique"};

// Unicode fallback faces by style, the first existing file of each list is used.
const std::vector<std::vector<const char*>> UNICODE_FACES = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
};
// CJK needs a face with TrueType outlines: libharu cannot embed the CFF outlines
// of the OpenType CJK faces.
const std::vector<const char*> CJK_FACES = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf",
};

int face_index(Face face)
{
    return static_cast<int>(face);
}

}  // namespace

struct PdfCanvas::Impl {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    PdfCanvas* owner = nullptr;
    bool tolerate_errors = false;  // while trying a fallback font or an image
    bool tolerated_error = false;
    std::array<HPDF_Font, 3> helvetica{};
    std::array<HPDF_Font, 3> unicode{};
    std::array<bool, 3> unicode_tried{};
    HPDF_Font cjk = nullptr;
    bool cjk_tried = false;

    // What an embedded face needs so that composite glyphs keep their parts.
    struct Embedded {
        HPDF_FontDef def = nullptr;
        const GlyphComponents* components = nullptr;
        std::unordered_set<char32_t> marked;
    };
    std::unordered_map<HPDF_Font, Embedded> embedded;

    static void on_error(HPDF_STATUS error, HPDF_STATUS detail, void* user)
    {
        auto* impl = static_cast<Impl*>(user);
        if (impl->tolerate_errors) {
            impl->tolerated_error = true;
            return;
        }
        char text[96];
        std::snprintf(text, sizeof text, "PDF library error 0x%04X (detail %u)", static_cast<unsigned>(error),
            static_cast<unsigned>(detail));
        if (impl->owner->_error.empty())
            impl->owner->_error = text;
    }

    // Runs `load` with errors tolerated; null when it failed.
    template <class F>
    auto tolerant(F load) -> decltype(load())
    {
        tolerate_errors = true;
        tolerated_error = false;
        auto result = load();
        tolerate_errors = false;
        if (tolerated_error) {
            HPDF_ResetError(doc);
            return nullptr;
        }
        return result;
    }

    HPDF_Font load_ttf(const std::vector<const char*>& candidates)
    {
        for (const char* path : candidates) {
            if (std::FILE* f = std::fopen(path, "rb")) {
                std::fclose(f);
                const char* name = nullptr;
                HPDF_Font font = tolerant([&]() -> HPDF_Font {
                    name = HPDF_LoadTTFontFromFile(doc, path, HPDF_TRUE);
                    return name ? HPDF_GetFont(doc, name, "UTF-8") : nullptr;
                });
                if (font) {
                    embedded[font] = {HPDF_GetFontDef(doc, name), &GlyphComponents::of_file(path), {}};
                    return font;
                }
            }
        }
        return nullptr;
    }

    // The font for a run, or null when no face for it could be loaded.
    HPDF_Font font_for(RunFont run, Face face)
    {
        const int i = face_index(face);
        switch (run) {
        case RunFont::Standard: return helvetica[i];
        case RunFont::Unicode:
            if (!unicode_tried[i]) {
                unicode_tried[i] = true;
                unicode[i] = load_ttf(UNICODE_FACES[static_cast<std::size_t>(i)]);
            }
            return unicode[i];
        case RunFont::Cjk:
            if (!cjk_tried) {
                cjk_tried = true;
                cjk = load_ttf(CJK_FACES);
            }
            return cjk;
        }
        return nullptr;
    }

    // Marks the parts of the composite glyphs of `text` as used in the subset.
    void mark_components(HPDF_Font font, const QString& text)
    {
        const auto it = embedded.find(font);
        if (it == embedded.end() || !it->second.def)
            return;
        Embedded& face = it->second;
        auto* attr = static_cast<HPDF_TTFontDefAttr>(face.def->attr);
        for (char32_t c : text.toStdU32String()) {
            if (c > 0xFFFF || !face.marked.insert(c).second)
                continue;
            const HPDF_UINT16 gid = HPDF_TTFontDef_GetGlyphid(face.def, static_cast<HPDF_UINT16>(c));
            for (std::uint16_t part : face.components->components(gid))
                if (part < attr->num_glyphs)
                    attr->glyph_tbl.flgs[part] = 1;
        }
    }

    struct Piece {
        HPDF_Font font;
        std::string bytes;
        double width;
    };

    std::vector<Piece> pieces(Face face, double size, const QString& text)
    {
        std::vector<Piece> out;
        for (const TextRun& run : text_runs(text)) {
            HPDF_Font font = font_for(run.font, face);
            std::string bytes;
            if (run.font != RunFont::Standard && font) {
                bytes = run.text.toStdString();
                mark_components(font, run.text);
            } else {
                font = helvetica[face_index(face)];
                bytes = to_winansi(run.text);
            }
            const HPDF_TextWidth tw = HPDF_Font_TextWidth(
                font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), static_cast<HPDF_UINT>(bytes.size()));
            out.push_back({font, std::move(bytes), tw.width * size / 1000.0});
        }
        return out;
    }
};

PdfCanvas::PdfCanvas(bool compress) : m(std::make_unique<Impl>())
{
    m->owner = this;
    m->doc = HPDF_New(&Impl::on_error, m.get());
    if (!m->doc) {
        _error = "The PDF library could not start a document.";
        return;
    }
    HPDF_SetCompressionMode(m->doc, compress ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_UseUTFEncodings(m->doc);
    for (int i = 0; i < 3; ++i)
        m->helvetica[static_cast<std::size_t>(i)] = HPDF_GetFont(m->doc, HELVETICA[i], "WinAnsiEncoding");
}

PdfCanvas::~PdfCanvas()
{
    if (m->doc)
        HPDF_Free(m->doc);
}

void PdfCanvas::set_info(const std::string& title, const std::string& author)
{
    if (!ok())
        return;
    HPDF_SetCurrentEncoder(m->doc, "UTF-8");
    HPDF_SetInfoAttr(m->doc, HPDF_INFO_TITLE, title.c_str());
    HPDF_SetInfoAttr(m->doc, HPDF_INFO_AUTHOR, author.c_str());
}

void PdfCanvas::new_page()
{
    if (!ok())
        return;
    m->page = HPDF_AddPage(m->doc);
    if (m->page)
        HPDF_Page_SetSize(m->page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
}

double PdfCanvas::page_width() const
{
    return 210.0 * 72.0 / 25.4;
}
double PdfCanvas::page_height() const
{
    return 297.0 * 72.0 / 25.4;
}

void PdfCanvas::box(double x, double y, double w, double h, Rgb fill, Rgb outline, double line_width)
{
    if (!ok() || !m->page)
        return;
    // Colours and line width must be set before the path starts.
    HPDF_Page_SetRGBFill(m->page, fill.r, fill.g, fill.b);
    if (line_width > 0) {
        HPDF_Page_SetRGBStroke(m->page, outline.r, outline.g, outline.b);
        HPDF_Page_SetLineWidth(m->page, line_width);
    }
    HPDF_Page_Rectangle(m->page, x, y, w, h);
    if (line_width > 0)
        HPDF_Page_FillStroke(m->page);
    else
        HPDF_Page_Fill(m->page);
}

void PdfCanvas::line(double x1, double y1, double x2, double y2, Rgb colour, double width)
{
    if (!ok() || !m->page)
        return;
    HPDF_Page_SetRGBStroke(m->page, colour.r, colour.g, colour.b);
    HPDF_Page_SetLineWidth(m->page, width);
    HPDF_Page_MoveTo(m->page, x1, y1);
    HPDF_Page_LineTo(m->page, x2, y2);
    HPDF_Page_Stroke(m->page);
}

void PdfCanvas::text(Face face, double size, Rgb colour, double x, double y, const QString& text, Align align)
{
    if (!ok() || !m->page || text.isEmpty())
        return;
    const std::vector<Impl::Piece> pieces = m->pieces(face, size, text);
    double total = 0;
    for (const auto& p : pieces)
        total += p.width;
    if (align == Align::Centre)
        x -= total / 2;
    else if (align == Align::Right)
        x -= total;
    HPDF_Page_SetRGBFill(m->page, colour.r, colour.g, colour.b);
    HPDF_Page_BeginText(m->page);
    for (const auto& p : pieces) {
        HPDF_Page_SetFontAndSize(m->page, p.font, size);
        HPDF_Page_TextOut(m->page, x, y, p.bytes.c_str());
        x += p.width;
    }
    HPDF_Page_EndText(m->page);
}

double PdfCanvas::width(Face face, double size, const QString& text)
{
    if (!m->doc || text.isEmpty())
        return 0;
    double total = 0;
    for (const auto& p : m->pieces(face, size, text))
        total += p.width;
    return total;
}

QString PdfCanvas::cut(Face face, double size, const QString& text, double limit)
{
    QString out = text;
    while (!out.isEmpty() && width(face, size, out) > limit) {
        out.chop(1);
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
    }
    return out;
}

bool PdfCanvas::image(const std::filesystem::path& png, double x, double y, double w, double h)
{
    if (!ok() || !m->page)
        return false;
    const Result<std::string> file = read_whole_file(png);
    if (!file || !png_is_drawable(*file))
        return false;
    HPDF_Image image = m->tolerant([&] {
        return HPDF_LoadPngImageFromMem(
            m->doc, reinterpret_cast<const HPDF_BYTE*>(file->data()), static_cast<HPDF_UINT>(file->size()));
    });
    if (!image)
        return false;
    HPDF_Page_DrawImage(m->page, image, x, y, w, h);
    return true;
}

Result<std::string> PdfCanvas::bytes()
{
    if (!ok())
        return Result<std::string>::failure(_error);
    if (HPDF_SaveToStream(m->doc) != HPDF_OK || !ok())
        return Result<std::string>::failure(ok() ? "The PDF document could not be written." : _error);
    const HPDF_UINT32 size = HPDF_GetStreamSize(m->doc);
    std::string out(size, '\0');
    HPDF_ResetStream(m->doc);
    HPDF_UINT32 done = 0;
    m->tolerate_errors = true;  // the memory stream reports its end as an error
    while (done < size) {
        HPDF_UINT32 length = size - done;
        HPDF_ReadFromStream(m->doc, reinterpret_cast<HPDF_BYTE*>(out.data()) + done, &length);
        if (length == 0)
            break;
        done += length;
    }
    m->tolerate_errors = false;
    HPDF_ResetError(m->doc);
    if (done != size)
        return Result<std::string>::failure("The PDF document could not be written.");
    return out;
}

}  // namespace zarn
