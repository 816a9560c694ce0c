// The pages the preview window, the printer and the command line's PNG pages draw
// (SheetPages::render) against the PDF file: the PDF rasterized by poppler's own
// renderer at the same resolution is the same picture, page by page, for the large
// character, a Korean and an Arabic one and a character with continuation pages.
// Also the bands a printer gets, and the PNG pages.

#include "BuildPaths.h"
#include "ModelFixtures.h"

#include "model/CharacterFile.h"
#include "model/MechaState.h"
#include "output/sheet/PdfSheet.h"
#include "output/sheet/SheetPages.h"
#include "rules/RuleTables.h"

// After the sheet's headers: poppler's Page.h defines PAGE_H as its include guard.
#include "PdfReadBack.h"

#include <SplashOutputDev.h>
#include <splash/SplashBitmap.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zarn::test {
namespace {

// Its TearDown calls release_sheet_fonts once, after every test has run; the registration below
// hands the environment to gtest, which owns it from then on.
class ReleaseSheetFonts : public ::testing::Environment {
public:
    void TearDown() override { release_sheet_fonts(); }
};
const ::testing::Environment* const release_fonts =
    ::testing::AddGlobalTestEnvironment(new ReleaseSheetFonts);

namespace fs = std::filesystem;

// At 72 dpi one PDF point is one pixel, and the scale passed to render is dpi / 72 = 1.
constexpr double DPI = 72;

fs::path source_root()
{
    return fs::path(ZARN_FIXTURES_DIR).parent_path().parent_path();
}

// A page as RGB bytes, three a pixel, row after row.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// Poppler reads the PDF from memory and draws each page with Splash in 8-bit RGB on white paper.
// Each row is copied without the bitmap's padding (getRowSize can exceed 3 × width), giving
// Picture's packed layout. A PDF poppler cannot read gives no pages, which the page-count check
// then rejects.
std::vector<Picture> rasterize_pdf(const std::string& bytes, double dpi)
{
    detail::ensure_poppler();
    auto* stream = new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull));
    PDFDoc doc(stream);
    std::vector<Picture> pages;
    if (!doc.isOk())
        return pages;
    SplashColor paper = {255, 255, 255};
    SplashOutputDev out(splashModeRGB8, 4, false, paper);
    out.startDoc(&doc);
    for (int p = 1; p <= doc.getNumPages(); ++p) {
        doc.displayPage(&out, p, dpi, dpi, 0, false, false, false);
        SplashBitmap* bitmap = out.getBitmap();
        Picture picture{bitmap->getWidth(), bitmap->getHeight(), {}};
        const unsigned char* data = bitmap->getDataPtr();
        for (int y = 0; y < picture.height; ++y)
            picture.rgb.insert(picture.rgb.end(), data + y * bitmap->getRowSize(),
                data + y * bitmap->getRowSize() + 3 * picture.width);
        pages.push_back(std::move(picture));
    }
    return pages;
}

// Renders one page into a buffer of 32-bit pixels with a row stride of width × 4 bytes, then keeps
// bits 16–23, 8–15 and 0–7 of each pixel as red, green and blue and drops the top byte.
Picture render_page(const SheetPages& pages, int index, double dpi)
{
    const double scale = dpi / 72;
    const int width = SheetPages::pixel_width(scale), height = SheetPages::pixel_height(scale);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
    const Status drawn = pages.render(
        index, scale, 0, reinterpret_cast<unsigned char*>(argb.data()), width, height, width * 4);
    EXPECT_TRUE(drawn.ok()) << (drawn.ok() ? "" : drawn.error());
    Picture picture{width, height, {}};
    picture.rgb.reserve(argb.size() * 3);
    for (std::uint32_t pixel : argb)
        picture.rgb.insert(picture.rgb.end(),
            {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)});
    return picture;
}

// The mean difference of the colour channels over the area both pictures cover, as
// a share of full scale (0: the same, 1: black against white everywhere).
double mean_difference(const Picture& a, const Picture& b)
{
    // Only the overlap is compared, since the two renderers may differ by a pixel in size. Black
    // against white everywhere sums 255 per channel, and dividing by 255 × 3 × width × height
    // gives 1. An empty overlap counts as completely different.
    const int width = std::min(a.width, b.width), height = std::min(a.height, b.height);
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            sum += std::abs(a.rgb[static_cast<std::size_t>(y * 3 * a.width + x)]
                - b.rgb[static_cast<std::size_t>(y * 3 * b.width + x)]);
    return width > 0 && height > 0 ? sum / (255.0 * 3 * width * height) : 1;
}

struct Case {
    const char* name;
    // Also the rules file whose language code the test takes from the file name.
    const char* rules;  // below the source tree
    std::function<void(CharacterState&)> fill;
};

// Adds `attributes` rows that cycle through the rules' attribute table, each at its first listed
// cost (1 when none is listed) with levels 1 to 4 in turn. It also adds one defect and one weapon
// and puts the notes into every description and the long text fields.
void add_entries(CharacterState& state, int attributes, const std::string& name, const std::string& notes)
{
    const auto& table = rules().ATTRIBUTES;
    for (int i = 0; i < attributes; ++i) {
        const CostedEntry& entry = table[static_cast<std::size_t>(i) % table.size()];
        auto row =
            levelled(entry.key, entry.costs.empty() ? 1 : entry.costs.front(), std::to_string(1 + i % 4));
        row->desc.set(notes);
        state.attributes->push_back(row);
    }
    state.defects->push_back(levelled(rules().DEFECTS.front().key, 1, "2"));
    state.weapons->push_back(weapon("2", true));
    state.char_name.set(name);
    state.char_details.set(notes + "\n" + notes);
    state.equip_notes.set(notes);
}

// The Korean and Arabic cases load their own rules files. The continued case has 45 attribute rows
// and a mecha, which the test expects to fill at least three pages.
const Case CASES[] = {
    {"large", "language_files/zarn2nd_config_eng.toml",
        [](CharacterState& state) {
            const Status loaded = load_character_file(state, fixture("model/large_character.json"));
            ASSERT_TRUE(loaded.ok()) << loaded.error();
        }},
    {"korean", "language_files/machine_translated/zarn2nd_config_kor.toml",
        [](CharacterState& state) {
            add_entries(state, 6, "김민준 한빛", "오래된 검과 방패를 든 떠돌이 기사");
        }},
    {"arabic", "language_files/machine_translated/zarn2nd_config_ara.toml",
        [](CharacterState& state) {
            add_entries(state, 6, "ليلى الحسيني", "فارسة من الصحراء تحمل سيفاً قديماً ودرعاً (Mk 2)");
        }},
    {"continued", "language_files/zarn2nd_config_eng.toml",
        [](CharacterState& state) {
            add_entries(
                state, 45, "Ann Continued", "a note that wraps onto a second line of the notes column");
            auto mecha = state.new_mecha();
            mecha->name.set("Walker");
            state.mechas.push_back(mecha);
        }},
};

class PreviewPages : public ::testing::TestWithParam<Case> { };

TEST_P(PreviewPages, AreThePdfPagesPictureForPicture)
{
    const Case& c = GetParam();
    // Every rules file's stem begins with "zarn2nd_config_" (15 characters), so substr(15) leaves
    // the language code: "zarn2nd_config_kor" gives "kor".
    const Status applied =
        apply_rules_file(source_root() / c.rules, fs::path(c.rules).stem().string().substr(15));
    ASSERT_TRUE(applied.ok()) << applied.error();
    CharacterState state;
    c.fill(state);

    const Result<std::string> pdf = sheet_pdf_bytes(state);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    const std::vector<Picture> printed = rasterize_pdf(*pdf, DPI);
    const Result<SheetPages> pages = lay_out_sheet(state);
    ASSERT_TRUE(pages.ok()) << pages.error();
    // The two page counts must match before pages are compared by index.
    ASSERT_EQ(pages->page_count(), static_cast<int>(printed.size()));
    if (std::string(c.name) == "continued")
        EXPECT_GE(pages->page_count(), 3) << "rows continued on page 2 and a mecha page";

    for (int i = 0; i < pages->page_count(); ++i) {
        const Picture shown = render_page(*pages, i, DPI);
        EXPECT_NEAR(shown.width, printed[i].width, 1);
        EXPECT_NEAR(shown.height, printed[i].height, 1);
        // Below 0.01 means the pictures differ on average by less than 1% of full scale.
        EXPECT_LT(mean_difference(shown, printed[i]), 0.01) << c.name << ", page " << i + 1;
        // The measure tells pages apart: the next page is another picture.
        if (i + 1 < pages->page_count())
            EXPECT_GT(mean_difference(shown, printed[i + 1]), 0.01) << c.name << ", page " << i + 1;
    }
}

// Each instance is named after its case, so a failing run shows which character it was.
INSTANTIATE_TEST_SUITE_P(Characters, PreviewPages, ::testing::ValuesIn(CASES),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

class SheetPagesTest : public ModelTest { };

// A printer gets each page in bands; put together they are the page drawn whole.
TEST_F(SheetPagesTest, BandsMakeUpTheWholePage)
{
    CharacterState state;
    add_entries(state, 3, "Band", "notes");
    const Result<SheetPages> pages = lay_out_sheet(state);
    ASSERT_TRUE(pages.ok()) << pages.error();
    // The bands must reproduce the whole-page render byte for byte, at a scale of 50 dpi rather
    // than one point per pixel.
    const double scale = 50.0 / 72;
    const int width = SheetPages::pixel_width(scale), height = SheetPages::pixel_height(scale);
    std::vector<std::uint32_t> whole(static_cast<std::size_t>(width) * height);
    std::vector<std::uint32_t> banded(whole.size());
    ASSERT_TRUE(
        pages->render(0, scale, 0, reinterpret_cast<unsigned char*>(whole.data()), width, height, width * 4)
            .ok());
    const int band = 37;  // not a divisor of the height: the last band is shorter
    // Each band passes its first row as the third argument, writes at row top of the buffer, and
    // is clipped to height - top rows at the bottom.
    for (int top = 0; top < height; top += band)
        ASSERT_TRUE(
            pages
                ->render(0, scale, top, reinterpret_cast<unsigned char*>(&banded[std::size_t(top) * width]),
                    width, std::min(band, height - top), width * 4)
                .ok());
    EXPECT_EQ(whole, banded);
}

// render takes page, scale, first row, buffer, width, height and bytes per row; png takes page and
// dpi.
TEST_F(SheetPagesTest, RefusesWhatItCannotDraw)
{
    CharacterState state;
    const Result<SheetPages> pages = lay_out_sheet(state);
    ASSERT_TRUE(pages.ok()) << pages.error();
    std::vector<std::uint32_t> pixels(100);
    auto* bytes = reinterpret_cast<unsigned char*>(pixels.data());
    // An empty character's sheet is a single page, so index 1 is out of range.
    EXPECT_FALSE(pages->render(1, 1, 0, bytes, 10, 10, 40).ok()) << "no second page";
    EXPECT_FALSE(pages->render(-1, 1, 0, bytes, 10, 10, 40).ok());
    // Ten pixels of four bytes need 40 bytes a row; 20 is too few.
    EXPECT_FALSE(pages->render(0, 1, 0, bytes, 10, 10, 20).ok()) << "rows shorter than the width";
    EXPECT_FALSE(pages->render(0, 0, 0, bytes, 10, 10, 40).ok()) << "no scale";
    EXPECT_FALSE(pages->png(0, 0).ok());
    EXPECT_FALSE(pages->png(0, 1e6).ok()) << "a picture larger than a PNG holds";

    // A skill level that holds no whole number fails the layout as it fails the PDF.
    const Result<std::string> pdf = [&] {
        (*state.skill_levels.find(rules().SKILLS.at_index(0).first))->set("abc");
        return sheet_pdf_bytes(state);
    }();
    ASSERT_FALSE(pdf.ok());
    const Result<SheetPages> refused = lay_out_sheet(state);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), pdf.error());
}

TEST_F(SheetPagesTest, PngPagesAreA4AtTheirResolution)
{
    CharacterState state;
    state.char_name.set("Png");
    const Result<SheetPages> pages = lay_out_sheet(state);
    ASSERT_TRUE(pages.ok()) << pages.error();
    const Result<std::string> png = pages->png(0, 100);
    ASSERT_TRUE(png.ok()) << png.error();
    // 33 bytes cover the 8-byte signature plus the IHDR chunk (length 4, type 4, data 13, CRC 4),
    // whose width sits at offset 16 and height at 20.
    ASSERT_GT(png->size(), 33u);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // PNG stores its numbers big-endian, most significant byte first.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t((*png)[at])) << 24)
            | (std::uint32_t(std::uint8_t((*png)[at + 1])) << 16)
            | (std::uint32_t(std::uint8_t((*png)[at + 2])) << 8)
            | std::uint32_t(std::uint8_t((*png)[at + 3]));
    };
    // 210 mm is 210 / 25.4 × 100 = 826.77 pixels, and 297 mm is 1169.29, each given to the nearest
    // whole pixel.
    EXPECT_EQ(be32(16), 827u);  // 210 mm at 100 dpi
    EXPECT_EQ(be32(20), 1169u);  // 297 mm
}

}  // namespace
}  // namespace zarn::test
