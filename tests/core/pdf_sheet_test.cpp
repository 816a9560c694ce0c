// The PDF character sheet read back from the file with poppler: positions, texts,
// fonts and page counts against the layout and the page plan, continuation pages,
// the logo, and every way the export can fail.

#include "BuildPaths.h"
#include "ModelFixtures.h"

#include "model/MechaState.h"
#include "output/sheet/PdfCanvas.h"
#include "output/sheet/PdfSheet.h"
#include "output/sheet/SheetPlan.h"
#include "output/sheet/TextShaper.h"
#include "output/sheet/UnprintableReport.h"
#include "rules/RuleTables.h"

// After the sheet's headers: poppler's Page.h defines PAGE_H as its include guard.
#include "PdfReadBack.h"
#include "SheetChecks.h"

#include <cairo.h>
#include <pango/pango.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zarn::test {
namespace {

// The fonts the exports keep go back at the end, fontconfig's configuration too (the
// process has no other use for it), so that the leak checker of the sanitizer build
// sees only what was lost.
class ReleaseSheetFonts : public ::testing::Environment {
public:
    void TearDown() override { release_sheet_fonts(); }
};
const ::testing::Environment* const release_fonts =
    ::testing::AddGlobalTestEnvironment(new ReleaseSheetFonts);

constexpr double MM = 72.0 / 25.4;
constexpr double TOLERANCE = 0.1 * MM;

class PdfSheetTest : public ModelTest {
protected:
    PdfReadBack sheet_of(
        const CharacterState& state, const std::vector<std::filesystem::path>& logo_folders = {})
    {
        const Result<std::string> bytes = sheet_pdf_bytes(state, logo_folders);
        EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
        if (!bytes.ok())
            return {};
        PdfReadBack pdf = read_back_pdf(*bytes);
        EXPECT_TRUE(pdf.ok) << "poppler complained about the file";
        return pdf;
    }
};

// The level cell of the first skill of the rules in force.
ObservableInt& first_skill_level(CharacterState& state)
{
    return **state.skill_levels.find(rules().SKILLS.at_index(0).first);
}

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

void add_attributes(CharacterState& state, int count, const std::string& prefix = "A")
{
    for (int i = 1; i <= count; ++i)
        state.attributes->push_back(levelled(prefix + std::to_string(i), 1, "1"));
}

std::filesystem::path source_root()
{
    return std::filesystem::path(ZARN_FIXTURES_DIR).parent_path().parent_path();
}

TEST_F(PdfSheetTest, NameOnlyCharacterMatchesTheLayoutToATenthOfAMillimetre)
{
    CharacterState state;
    state.char_name.set("Ann");
    const PdfReadBack pdf = sheet_of(state);
    ASSERT_EQ(pdf.pages, 1);

    struct Box {
        int fill;
        double bottom_mm, top_mm;
    };
    // Boxes across the page, from the top; a zero fill matches any colour.
    const Box boxes[] = {
        {0x1a1a2e, 279, 297},  // header band
        {0xc0392b, 278.2, 279},  // accent line
        {0x344060, 272, 277},  // Character Details bar
        {0xfffcd6, 257, 271},  // details box
        {0xc7ebfc, 238, 254},  // stat boxes
        {0xd8e8d8, 238, 254},  // derived boxes
        {0x344060, 229, 234},  // Attributes and Defects bars
        {0xdddddd, 223, 228},  // their heading rows
        {0x344060, 215, 220},  // Weapons bar
        {0xdddddd, 209, 214},  // weapon heading row
        {0x344060, 201, 206},  // Equipment bar
        {0xd8e8d8, 185.5, 200},  // notes box
    };
    for (const Box& box : boxes) {
        bool found = false;
        for (const PdfRect& r : pdf.rects)
            found = found
                || (r.fill == box.fill && std::abs(r.y - box.bottom_mm * MM) < TOLERANCE
                    && std::abs(r.y + r.h - box.top_mm * MM) < TOLERANCE);
        EXPECT_TRUE(found) << "no box " << std::hex << box.fill << std::dec << " from " << box.bottom_mm
                           << " to " << box.top_mm << " mm";
    }

    struct Text {
        const char* text;
        double x_mm;  // < 0: not checked
        double y_mm;
        const char* font;
        double size;
    };
    const Text texts[] = {
        {"CHARACTER DETAILS", 12 + 2 / MM, 273.5, BOLD, 7.5},
        {"ATTRIBUTES", 12 + 2 / MM, 230.5, BOLD, 7.5},
        {"DEFECTS", 107 + 2 / MM, 230.5, BOLD, 7.5},
        {"WEAPONS", 12 + 2 / MM, 216.5, BOLD, 7.5},
        {"EQUIPMENT & ADVENTURING NOTES", 12 + 2 / MM, 202.5, BOLD, 7.5},
        {"Name", 12 + 1 / MM, 224.5, BOLD, 6.5},
        {"Refund", 107 + 91 * 0.52 + 1 / MM, 224.5, BOLD, 6.5},
        {"G/M", 12 + 186 * 0.44 + 1 / MM, 210.5, BOLD, 6.5},
        {"Desc", 12 + 186 * 0.49 + 1 / MM, 210.5, BOLD, 6.5},
        {"BODY", -1, 249.5, REGULAR, 6},
        {"HP", -1, 249.5, REGULAR, 6},
        {"Character Name", 53 + 2 / MM, 292.5, REGULAR, 6},
        {"Ann", -1, 283, BOLD, 10},
    };
    for (const Text& t : texts) {
        const PdfText* found = pdf.find(t.text);
        ASSERT_TRUE(found) << t.text;
        if (t.x_mm >= 0) {
            EXPECT_NEAR(found->x, t.x_mm * MM, TOLERANCE) << t.text;
        }
        EXPECT_NEAR(found->y, t.y_mm * MM, TOLERANCE) << t.text;
        EXPECT_EQ(found->font, t.font) << t.text;
        EXPECT_NEAR(found->size, t.size, 1e-3) << t.text;
    }
    // "Ann" centred in the name box; stat values 4 mm above the box bottom; the page
    // number right-aligned at 198 mm.
    const PdfText* name = pdf.find("Ann");
    EXPECT_NEAR((name->x + name->x_end) / 2, (53 + 145.0 / 4) * MM, TOLERANCE);
    for (const PdfText& t : pdf.texts) {
        if (t.font == BOLD && std::abs(t.size - 16) < 1e-3) {
            EXPECT_NEAR(t.y, 242 * MM, TOLERANCE);
        }
    }
    const PdfText* page = pdf.find("Page 1 / 1");
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->x_end, 198 * MM, TOLERANCE);
    EXPECT_NEAR(page->y, 6 * MM, TOLERANCE);
    EXPECT_EQ(pdf.notdef_glyphs, 0);
}

TEST_F(PdfSheetTest, PageOneTakesTheRowsThatTheEstimatesLeaveRoomFor)
{
    struct Case {
        int weapons;
        bool skill;
        int rows;
    };
    for (const Case c : {Case{0, false, 36}, Case{1, false, 34}, Case{3, false, 30}, Case{1, true, 32}}) {
        CharacterState state;
        add_attributes(state, 40);
        for (int i = 0; i < c.weapons; ++i)
            state.weapons->push_back(weapon("1"));
        if (c.skill)
            first_skill_level(state).set(1);
        const PdfReadBack pdf = sheet_of(state);
        ASSERT_EQ(pdf.pages, 2);
        const std::string last_on_1 = "A" + std::to_string(c.rows);
        const std::string first_on_2 = "A" + std::to_string(c.rows + 1);
        EXPECT_TRUE(pdf.find(last_on_1, 1)) << c.weapons << " weapons";
        EXPECT_FALSE(pdf.find(first_on_2, 1)) << c.weapons << " weapons";
        EXPECT_TRUE(pdf.find(first_on_2, 2)) << c.weapons << " weapons";
        EXPECT_TRUE(pdf.find("ATTRIBUTES (CONTINUED)", 2));
        EXPECT_TRUE(pdf.find("A40", 2));
        // The notes box that the estimate left no room for goes below the rows of
        // page 2 instead of over the page number.
        expect_inside_margins(pdf);
    }
}

TEST_F(PdfSheetTest, PageTwoWithOnlyDefectsLeftShowsOnlyTheRightColumn)
{
    CharacterState state;
    add_attributes(state, 2);
    for (int i = 1; i <= 40; ++i)
        state.defects->push_back(levelled("D" + std::to_string(i), 1, "1"));
    const PdfReadBack pdf = sheet_of(state);
    ASSERT_EQ(pdf.pages, 2);
    const PdfText* bar = pdf.find("DEFECTS (CONTINUED)", 2);
    ASSERT_TRUE(bar);
    EXPECT_NEAR(bar->x, 107 * MM + 2, TOLERANCE);
    EXPECT_FALSE(pdf.find("ATTRIBUTES (CONTINUED)"));
    // Above the equipment notes, which follow the continued rows, only the right
    // column is used.
    const PdfText* notes = pdf.find("EQUIPMENT & ADVENTURING NOTES", 2);
    ASSERT_TRUE(notes);
    for (const PdfText& t : pdf.on_page(2)) {
        if (t.y < 280 * MM && t.y > notes->y + 1) {
            EXPECT_GT(t.x, 106 * MM) << t.text;
        }
    }
    EXPECT_TRUE(pdf.find("Page 2 / 2", 2));
}

TEST_F(PdfSheetTest, MechaPagesAreGroupedAndCountedInEveryPageNumber)
{
    CharacterState state;
    for (const char* name : {"Small One", "Small Two"}) {
        auto mecha = state.new_mecha();
        mecha->name.set(name);
        state.mechas.push_back(mecha);
    }
    PdfReadBack pdf = sheet_of(state);
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_TRUE(pdf.find("Page 1 / 2", 1));
    bool gear_sign = false;
    for (const PdfText& t : pdf.on_page(2))
        gear_sign = gear_sign || (t.text == "\u2699" && t.font != REGULAR && t.font != BOLD);
    EXPECT_TRUE(gear_sign) << "the gear sign is drawn with a face that has it";
    EXPECT_EQ(pdf.notdef_glyphs, 0);

    // A big mecha does not fit below the two small ones; with page 2 that makes four.
    auto big = state.new_mecha();
    for (int i = 0; i < 12; ++i)
        big->weapons->push_back(weapon("1"));
    state.mechas.push_back(big);
    add_attributes(state, 40);
    pdf = sheet_of(state);
    ASSERT_EQ(pdf.pages, 4);
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(pdf.find("Page " + std::to_string(p) + " / 4", p)) << p;
}

TEST_F(PdfSheetTest, PlanGroupsMechaByTheirEstimates)
{
    const double small = mecha_block_estimate(0, 0, 0);
    EXPECT_NEAR(small, 54 * MM, 1e-6);
    EXPECT_EQ(group_mecha({small, small}).size(), 1u);
    const double big = mecha_block_estimate(1, 1, 16);
    EXPECT_EQ(group_mecha({small, small, big}).size(), 2u);
    EXPECT_EQ(group_mecha({500 * MM}).size(), 1u);
}

TEST_F(PdfSheetTest, WeaponCellsAndAdvantageLines)
{
    CharacterState state;
    auto blade = weapon("2", false, {{"Devastating", 1}, {"Devastating", 2}});
    blade->name.set(std::string(80, 'W'));
    state.weapons->push_back(blade);
    auto gear = weapon("0", true);
    gear->name.set("Knife");
    state.weapons->push_back(gear);
    const PdfReadBack pdf = sheet_of(state);
    const PdfText* adv = nullptr;
    for (const PdfText& t : pdf.texts)
        if (t.text.rfind("  Adv: ", 0) == 0 && !adv)
            adv = &t;
    ASSERT_TRUE(adv);
    EXPECT_EQ(adv->text, "  Adv: Devastating x3   Def: \xe2\x80\x94");
    // The long name wraps inside its column: every W is printed, none past the column.
    const double column_end = 12 * MM + 186 * MM * 0.24 - 1;
    std::size_t ws = 0;
    for (const PdfText& t : pdf.texts)
        if (t.text.find_first_not_of('W') == std::string::npos) {
            ws += t.text.size();
            EXPECT_LE(t.x_end, column_end + 0.01);
        }
    EXPECT_EQ(ws, 80u);
    // The gear mark is drawn, from a face that has it.
    const PdfText* mark = pdf.find("\u2713");
    ASSERT_TRUE(mark);
    EXPECT_EQ(pdf.notdef_glyphs, 0);
}

TEST_F(PdfSheetTest, TextsOutsideLatinComeBackFromTheFile)
{
    TempDir dir;
    CharacterState state;
    state.char_name.set("Жанна Орлова");
    auto sword = weapon("2");
    sword->name.set("日本刀");
    state.weapons->push_back(sword);
    state.char_details.set("مرحبا بالعالم and Ωmega, 특성 결점, שלום");
    const auto path = dir / "unicode.pdf";
    const Status written = export_pdf(state, path);
    ASSERT_TRUE(written) << written.error();
    const std::string text = run("pdftotext -q '" + path.string() + "' - 2>/dev/null");
    for (const char* expected : {"Жанна Орлова", "日本刀", "Ωmega", "특성 결점", "مرحبا", "بالعالم", "שלום"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const std::string fonts = run("pdffonts '" + path.string() + "' 2>/dev/null");
    EXPECT_NE(fonts.find("NimbusSans-Regular"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CID"), std::string::npos) << fonts;
    const std::string info = run("pdfinfo '" + path.string() + "' 2>/dev/null");
    EXPECT_NE(info.find("Title:           ZARN 2E \xe2\x80\x94 Жанна Орлова"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          ZARN Character Creator"), std::string::npos) << info;
    EXPECT_EQ(read_back_pdf(read_file(path)).notdef_glyphs, 0);

    // Latin text is set in Nimbus Sans (Helvetica's metrics), embedded as a subset.
    CharacterState latin;
    latin.char_name.set("Zoë Straße");
    const Status latin_written = export_pdf(latin, dir / "latin.pdf");
    ASSERT_TRUE(latin_written) << latin_written.error();
    const std::string latin_fonts = run("pdffonts '" + (dir / "latin.pdf").string() + "' 2>/dev/null");
    EXPECT_NE(latin_fonts.find("NimbusSans-Bold"), std::string::npos) << latin_fonts;
    EXPECT_NE(run("pdftotext -q '" + (dir / "latin.pdf").string() + "' - 2>/dev/null").find("Zoë Straße"),
        std::string::npos);
}

TEST_F(PdfSheetTest, AFailingSkillLevelEndsTheExportAndWritesNothing)
{
    TempDir dir;
    const auto path = dir / "sheet.pdf";
    {
        std::ofstream(path) << "old sheet";
    }
    CharacterState state;
    first_skill_level(state).set_text("abc");
    const Status failure = export_pdf(state, path);
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error_kind(), ErrorKind::General);
    EXPECT_NE(failure.error().find("abc"), std::string::npos) << failure.error();
    EXPECT_EQ(read_file(path), "old sheet");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(PdfSheetTest, WriteFailuresSayWhetherTheFolderIsMissing)
{
    TempDir dir;
    CharacterState state;
    const auto missing = export_pdf(state, dir / "no such folder" / "sheet.pdf");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error_kind(), ErrorKind::MissingFolder);
    EXPECT_FALSE(missing.error().empty());

    // A path that names a folder fails as a general failure.
    std::filesystem::create_directory(dir / "taken.pdf");
    const auto taken = export_pdf(state, dir / "taken.pdf");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error_kind(), ErrorKind::General);

    // A read-only folder (root may write anywhere, so only checked for other users).
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    {
        std::ofstream(locked / "sheet.pdf") << "old sheet";
    }
    ::chmod(locked.c_str(), 0555);
    if (::geteuid() != 0) {
        const auto refused = export_pdf(state, locked / "sheet.pdf");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error_kind(), ErrorKind::General);
        EXPECT_EQ(read_file(locked / "sheet.pdf"), "old sheet");
    }
    ::chmod(locked.c_str(), 0755);
}

TEST_F(PdfSheetTest, FailuresWhileDrawingBecomeTheExportsFailure)
{
    TempDir dir;
    const auto path = dir / "sheet.pdf";
    {
        std::ofstream(path) << "old sheet";
    }
    CharacterState state;
    add_attributes(state, 60);
    // An exception on page 2, and an error status of Cairo on page 1.
    const Result<std::string> thrown = sheet_pdf_bytes(state, {}, [](int page, sheet::PdfCanvas&) {
        if (page == 2)
            throw std::runtime_error("page two broke");
    });
    ASSERT_FALSE(thrown.ok());
    EXPECT_NE(thrown.error().find("page two broke"), std::string::npos) << thrown.error();
    const Result<std::string> cairo_error =
        sheet_pdf_bytes(state, {}, [](int, sheet::PdfCanvas& canvas) { cairo_restore(canvas.cairo()); });
    ASSERT_FALSE(cairo_error.ok());
    EXPECT_NE(cairo_error.error().find("restore"), std::string::npos) << cairo_error.error();
    // The next export of the process works, and a failed one left the file alone.
    EXPECT_TRUE(sheet_pdf_bytes(state).ok());
    EXPECT_EQ(read_file(path), "old sheet");
}

// ---- nothing lost

// The text layer of the whole sheet without white space, in the order the file
// holds it.
std::string layer_of(const PdfReadBack& pdf)
{
    std::string layer;
    for (const std::string& page : pdf.raw_text_layer)
        layer += squeezed(page);
    return layer;
}

std::string sentence(int i)
{
    return "Note " + std::to_string(i)
        + " is one sentence that the player wrote about this entry, long enough to wrap in its column.";
}

TEST_F(PdfSheetTest, RowsAreAsTallAsTheirNotesAndNothingReachesThePageNumber)
{
    // Ten attributes and six defects with one-sentence notes, three weapons and notes.
    CharacterState state;
    for (int i = 1; i <= 10; ++i) {
        auto entry = levelled("A" + std::to_string(i), 1, "1");
        entry->desc.set(sentence(i));
        state.attributes->push_back(entry);
    }
    for (int i = 1; i <= 6; ++i) {
        auto entry = levelled("D" + std::to_string(i), 1, "1");
        entry->desc.set(sentence(100 + i));
        state.defects->push_back(entry);
    }
    for (int i = 1; i <= 3; ++i)
        state.weapons->push_back(weapon("1"));
    state.equip_notes.set(sentence(200) + "\n" + sentence(201) + "\n" + sentence(202));
    const PdfReadBack pdf = sheet_of(state);
    expect_inside_margins(pdf);
    expect_no_overprint(pdf);
    const std::string layer = layer_of(pdf);
    for (int i : {1, 5, 10, 101, 106, 200, 201, 202})
        EXPECT_NE(layer.find(squeezed(sentence(i))), std::string::npos) << i;
    EXPECT_EQ(pdf.pages, 2);
}

TEST_F(PdfSheetTest, EveryAttributeRowOfALongListIsOnAPage)
{
    // 100 attributes: page 1 takes 36, page 2 50, page 3 the rest.
    CharacterState state;
    add_attributes(state, 100);
    for (int i = 1; i <= 5; ++i)
        state.defects->push_back(levelled("D" + std::to_string(i), 1, "1"));
    const PdfReadBack pdf = sheet_of(state);
    expect_inside_margins(pdf);
    EXPECT_EQ(pdf.pages, 3);
    for (int i = 1; i <= 100; ++i)
        EXPECT_TRUE(pdf.find("A" + std::to_string(i), i <= 36 ? 1 : i <= 86 ? 2 : 3)) << i;
    EXPECT_TRUE(pdf.find("ATTRIBUTES (CONTINUED)", 2));
    EXPECT_TRUE(pdf.find("ATTRIBUTES (CONTINUED)", 3));
    EXPECT_FALSE(pdf.find("DEFECTS (CONTINUED)"));
    // The continued rows start under the same header band, at the content top.
    const PdfText* bar = pdf.find("ATTRIBUTES (CONTINUED)", 3);
    ASSERT_TRUE(bar);
    EXPECT_NEAR(bar->y, 273.5 * MM, TOLERANCE);
    EXPECT_TRUE(pdf.find(state.char_name.get(), 3)) << "the header band with the name";
}

TEST_F(PdfSheetTest, SectionsContinueUnderTheirBarOnTheNextPage)
{
    CharacterState state;
    state.char_name.set("Ann");
    // Weapons that fill more than a page, equipment notes of 120 lines, details of
    // eight lines, and one attribute whose note is taller than a page.
    for (int i = 1; i <= 30; ++i) {
        auto w = weapon("1");
        w->name.set("Weapon " + std::to_string(i));
        w->desc.set(sentence(300 + i));
        state.weapons->push_back(w);
    }
    std::string notes, details, tall;
    for (int i = 0; i < 120; ++i)
        notes += "Equipment line " + std::to_string(i) + "\n";
    for (int i = 0; i < 8; ++i)
        details += "Details line " + std::to_string(i) + "\n";
    for (int i = 0; i < 300; ++i)
        tall += "Tall note line " + std::to_string(i) + "\n";
    state.equip_notes.set(notes);
    state.char_details.set(details);
    auto big = levelled("Big", 1, "1");
    big->desc.set(tall);
    state.attributes->push_back(big);

    const PdfReadBack pdf = sheet_of(state);
    expect_inside_margins(pdf);
    expect_no_overprint(pdf);
    const std::string layer = layer_of(pdf);
    for (int i = 1; i <= 30; ++i) {
        EXPECT_TRUE(pdf.find("Weapon " + std::to_string(i))) << i;
        EXPECT_NE(layer.find(squeezed(sentence(300 + i))), std::string::npos) << i;
    }
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(pdf.find("Equipment line " + std::to_string(i))) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(pdf.find("Details line " + std::to_string(i))) << i;
    for (int i = 0; i < 300; ++i)
        EXPECT_TRUE(pdf.find("Tall note line " + std::to_string(i))) << i;
    EXPECT_TRUE(pdf.find("ATTRIBUTES (CONTINUED)"));
    EXPECT_TRUE(pdf.find("WEAPONS (CONTINUED)"));
    EXPECT_TRUE(pdf.find("EQUIPMENT & ADVENTURING NOTES (CONTINUED)"));
    // Each continuation page repeats the header band with the name.
    for (int p = 2; p <= pdf.pages; ++p)
        EXPECT_TRUE(pdf.find("Ann", p)) << p;
}

TEST_F(PdfSheetTest, AMechaTallerThanAPageContinuesUnderItsTitleBar)
{
    CharacterState state;
    auto mecha = state.new_mecha();
    mecha->name.set("Colossus");
    for (int i = 1; i <= 10; ++i) {
        auto w = weapon("1");
        w->name.set("Cannon " + std::to_string(i));
        std::string desc;
        for (int k = 0; k < 12; ++k)
            desc += "Cannon " + std::to_string(i) + " line " + std::to_string(k) + "\n";
        w->desc.set(desc);
        mecha->weapons->push_back(w);
    }
    for (int i = 1; i <= 4; ++i)
        mecha->attributes->push_back(levelled("M" + std::to_string(i), 1, "1"));
    state.mechas.push_back(mecha);
    const PdfReadBack pdf = sheet_of(state);
    expect_inside_margins(pdf);
    expect_no_overprint(pdf);
    ASSERT_GE(pdf.pages, 3);
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(pdf.find("Cannon " + std::to_string(i))) << i;
    EXPECT_TRUE(pdf.find("MECHA WEAPONS (CONTINUED)", 3));
    int titles = 0;
    for (const PdfText& t : pdf.texts)
        titles += t.text.find("Colossus") != std::string::npos;
    EXPECT_EQ(titles, pdf.pages - 1) << "the title bar on every page of the block";
}

TEST_F(PdfSheetTest, HeadingsThatDoNotFitAreMadeSmallerOrWrapped)
{
    RuleTables tables = rules();
    tables.UI.set("pdf_col_refund", "Refundable");  // a little too wide: made smaller
    tables.UI.set("pdf_col_notes", "Notes");
    tables.UI.set("label_lv_col", "Level of the entry as bought");  // far too wide: wrapped
    set_rules(std::move(tables));
    CharacterState state;
    state.defects->push_back(levelled("D1", 1, "1"));
    const PdfReadBack pdf = sheet_of(state);
    expect_no_overprint(pdf);
    const PdfText* refund = pdf.find("Refundable");
    ASSERT_TRUE(refund);
    EXPECT_LT(refund->size, 6.5);
    EXPECT_GE(refund->size, 5);
    EXPECT_LE(refund->x_end, (107 + 91 * 0.65) * MM);
    // The level heading wraps at 5 pt inside its column; the heading row grows.
    double bottom = 1e9;
    for (const PdfText& t : pdf.on_page(1))
        if (t.font == BOLD && t.x > 107 * MM + 91 * 0.43 * MM && t.x < (107 + 91 * 0.52) * MM
            && t.y > 200 * MM && t.y < 228 * MM) {
            EXPECT_NEAR(t.size, 5, 1e-3) << t.text;
            EXPECT_LE(t.x_end, (107 + 91 * 0.52) * MM) << t.text;
            bottom = std::min(bottom, t.y);
        }
    EXPECT_LT(bottom, 224.5 * MM - 2 * MM) << "the heading takes more than one line";
    const PdfText* row = pdf.find("D1");
    ASSERT_TRUE(row);
    EXPECT_LT(row->y, bottom - 2 * MM) << "the row starts below the taller heading";
}

TEST_F(PdfSheetTest, PointsSpentOverTheTotalAreRed)
{
    CharacterState state;
    state.cp_total.set("1");
    state.attributes->push_back(levelled("Armour", 3, "2"));
    PdfReadBack pdf = sheet_of(state);
    const int red = 0xc0392b;
    int red_values = 0;
    for (const PdfText& t : pdf.on_page(1))
        if (t.font == BOLD && std::abs(t.size - 9) < 1e-3)
            red_values += t.colour == red;
    EXPECT_EQ(red_values, 1) << "Character Points over, Skill Points not";

    state.cp_total.set("1000");
    pdf = sheet_of(state);
    for (const PdfText& t : pdf.on_page(1))
        EXPECT_NE(t.colour, red) << t.text;
}

TEST_F(PdfSheetTest, ANameOverSixtyFiveThousandBytesPrints)
{
    // 70,000 characters (over 65,535 bytes), words of one to nine letters.
    const auto words = [](std::size_t length) {
        std::string name;
        for (int i = 0; name.size() < length; ++i)
            name += std::string(static_cast<std::size_t>(1 + i % 9), static_cast<char>('a' + i % 26)) + ' ';
        name.resize(length);
        name.back() = 'z';
        return name;
    };
    const std::string name = words(70'000);
    CharacterState state;
    state.char_name.set(name);
    auto mecha = state.new_mecha();
    mecha->name.set(words(5'000));
    state.mechas.push_back(mecha);
    auto named = weapon("1");
    named->name.set(words(1'000));
    state.weapons->push_back(named);
    const Result<std::string> bytes = sheet_pdf_bytes(state);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    // Poppler is slow on a word of 70,000 letters under the sanitizers: the text
    // layer in drawing order is enough here.
    const PdfReadBack pdf = read_back_pdf(*bytes, false);
    ASSERT_TRUE(pdf.ok);
    expect_inside_margins(pdf);
    // In the header: two lines at the smallest size, the second ending in "…"; in the
    // text layer whole, once (page 1; the other pages show the same lines and hold
    // only them).
    for (int p = 1; p <= pdf.pages; ++p) {
        int ellipses = 0;
        for (const PdfText& t : pdf.on_page(p))
            if (t.y > 279 * MM && t.font == BOLD && std::abs(t.size - 5) < 1e-3)
                ellipses += t.text.find("\u2026") != std::string::npos;
        EXPECT_EQ(ellipses, 1) << p;
    }
    const std::string layer = layer_of(pdf);
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = layer.find(text); at != std::string::npos; at = layer.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(squeezed(name)), 1u);
    // The mecha's title bar: three lines at most, cut with "…", whole once; a
    // weapon's long name wraps over as many lines as it needs.
    EXPECT_EQ(count(squeezed(words(5'000))), 1u);
    EXPECT_EQ(count(squeezed(words(1'000))), 1u);
}

// ---- the logo

// A genuine 10,000 x 10,000 RGBA PNG of zeros (400 MB decoded, about 1 MB here): the
// image data is one row compressed with a full flush, repeated for every row.
std::string huge_png()
{
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
    };
    const auto chunk = [&](const std::string& type, const std::string& body) {
        const std::string typed = type + body;
        return be32(static_cast<std::uint32_t>(body.size())) + typed
            + be32(static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    };
    const std::uint32_t side = 10000;
    const std::string row(1 + side * 4, '\0');
    z_stream zs{};
    deflateInit(&zs, 9);
    std::string once[2];
    for (std::string& out : once) {
        out.resize(deflateBound(&zs, static_cast<uLong>(row.size())) + 64);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        zs.avail_in = static_cast<uInt>(row.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FULL_FLUSH);
        out.resize(out.size() - zs.avail_out);
    }
    deflateEnd(&zs);
    const std::string header = once[0].substr(0, once[0].size() - once[1].size());  // the zlib header
    EXPECT_EQ(header.size(), 2u);
    std::string data = header;
    for (std::uint32_t i = 0; i < side; ++i)
        data += once[1];
    data += std::string("\x03\x00", 2);  // an empty last block
    // Adler-32 of n zero bytes: a = 1, b = n mod 65521.
    const std::uint64_t n = static_cast<std::uint64_t>(side) * row.size();
    data += be32(static_cast<std::uint32_t>(((n % 65521) << 16) | 1));
    std::string ihdr = be32(side) + be32(side) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", data)
        + chunk("IEND", "");
}

TEST_F(PdfSheetTest, DamagedOrOddLogosAreSkippedAndTheSheetIsWritten)
{
    TempDir dir;
    {
        std::ofstream(dir / "huge_10000.png", std::ios::binary) << huge_png();
    }
    ASSERT_GT(std::filesystem::file_size(dir / "huge_10000.png"), 300'000u);
    sheet::PdfCanvas canvas;
    // interlaced.png declares Adam7 interlacing but holds the rows of a plain image.
    for (const std::string name : {"damaged.png", "truncated.png", "absent.png", "interlaced.png",
             "bad_filter.png", "palette_no_plte.png", "unknown_critical.png"})
        EXPECT_FALSE(canvas.load_logo(fixture("sheet/" + name))) << name;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(canvas.load_logo(dir / "huge_10000.png"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "decoded it";
    // Sound PNGs of any depth are drawn.
    for (const char* name : {"rgba8.png", "rgba16.png"})
        EXPECT_TRUE(canvas.load_logo(fixture(std::string("sheet/") + name))) << name;
    EXPECT_TRUE(canvas.status().ok());

    // The sheet itself: written without the logo.
    for (const std::string name :
        {"bad_filter.png", "palette_no_plte.png", "unknown_critical.png", "damaged.png"}) {
        TempDir folder;
        std::filesystem::copy_file(fixture("sheet/" + name), folder / SHEET_LOGO_FILE);
        CharacterState state;
        const PdfReadBack pdf = sheet_of(state, {folder.path()});
        EXPECT_EQ(pdf.pages, 1) << name;
        EXPECT_EQ(pdf.image_draws, 0) << name;
    }
    std::filesystem::rename(dir / "huge_10000.png", dir / SHEET_LOGO_FILE);
    CharacterState state;
    const PdfReadBack pdf = sheet_of(state, {dir.path()});
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_EQ(pdf.image_draws, 0);
}

TEST_F(PdfSheetTest, TheLogoIsStoredOnceAndShownOnEveryPage)
{
    CharacterState state;
    add_attributes(state, 120);
    const PdfReadBack pdf = sheet_of(state, {source_root()});
    ASSERT_GE(pdf.pages, 3);
    EXPECT_EQ(pdf.image_draws, pdf.pages);
    EXPECT_EQ(pdf.distinct_images, 1);
}

// ---- long texts, tight cells, characters no font has

// What each line of a laid-out text shows, from its runs.
std::vector<std::string> line_texts(const sheet::ShapedText& shaped)
{
    std::vector<std::string> lines;
    for (const auto& line : shaped.lines()) {
        std::string text;
        for (const auto& run : line.runs)
            text += shaped.text().substr(static_cast<std::size_t>(run.item->item->offset),
                static_cast<std::size_t>(run.item->item->length));
        lines.push_back(text);
    }
    return lines;
}

TEST_F(PdfSheetTest, LongTextsWrapIntoLinesOfTheirWidthWithNothingLost)
{
    // Details of 600,000 characters in words (one line of Pango units overflows
    // there), and one unbroken run of 30,000 letters in a narrow cell.
    std::string words;
    for (int i = 0; words.size() < 600'000; ++i)
        words += std::string(static_cast<std::size_t>(1 + i % 9), static_cast<char>('a' + i % 26)) + ' ';
    words.pop_back();
    const struct {
        std::string text;
        double width;
        std::size_t at_least_lines;
    } cases[] = {{words, 520, 600'000 * 3 / 520}, {std::string(30'000, 'x'), 30, 30'000 * 3 / 30}};
    for (const auto& c : cases) {
        const sheet::Shaped shaped =
            sheet::TextShaper::instance().shape(c.text, sheet::Face::Regular, 7.5, c.width);
        EXPECT_GE(shaped->line_count(), c.at_least_lines) << c.text.size();
        std::string joined;
        for (const std::string& line : line_texts(*shaped))
            joined += line;
        EXPECT_EQ(joined, c.text) << "the lines hold the text once, in order";
        int too_wide = 0;
        for (const auto& line : shaped->lines())
            too_wide += line.width > c.width + 1e-3;
        EXPECT_EQ(too_wide, 0) << c.text.size();
    }
}

TEST_F(PdfSheetTest, FiguresTooWideForTheirCellAreMadeSmallerNotBroken)
{
    CharacterState state;
    state.attributes->push_back(levelled("Wide Level", 1, "12345"));
    state.defects->push_back(levelled("Wide Refund", 123456, "1000"));
    auto w = weapon("123456");
    w->name.set("Lance");
    state.weapons->push_back(w);
    const PdfReadBack pdf = sheet_of(state);
    expect_no_overprint(pdf);
    const struct {
        const char* figure;
        double column_end_mm;  // the right end of its column
    } cases[] = {
        {"12345", 12 + 91 * 0.52},  // attribute level
        {"123456000", 107 + 91 * 0.65},  // defect refund
        {"123456", 12 + 186 * 0.29},  // weapon level
    };
    for (const auto& c : cases) {
        const PdfText* t = pdf.find(c.figure, 1);
        ASSERT_TRUE(t) << c.figure << " is not on one line";
        EXPECT_LT(t->size, 7.5) << c.figure;
        EXPECT_GE(t->size, 5) << c.figure;
        EXPECT_LE(t->x_end, c.column_end_mm * MM) << c.figure;
    }
}

TEST_F(PdfSheetTest, ANameTooLongForTheHeaderIsMadeSmallerBeforeItIsCut)
{
    // Three lines at 10 pt in page 1's name box, two at a smaller size.
    const std::string name = "Bartholomew Aurelius Fitzgerald-Montgomery of the Seventh Northern "
                             "Wandering Tribe";
    CharacterState state;
    state.char_name.set(name);
    const PdfReadBack pdf = sheet_of(state);
    std::string page1;
    for (const PdfText& t : pdf.on_page(1))
        if (t.y > 279 * MM && t.font == BOLD && t.x < 125 * MM) {
            EXPECT_LT(t.size, 10) << t.text;
            EXPECT_GE(t.size, 5) << t.text;
            page1 += t.text;
        }
    EXPECT_EQ(squeezed(page1), squeezed(name)) << "whole, without \u2026";
}

TEST_F(PdfSheetTest, CharactersNoFontHasStillExportAndAreNamed)
{
    // A private-use character no font has, and noncharacters, which the PDF's text
    // layer cannot hold; the CJK character prints.
    CharacterState state;
    state.char_name.set("Ann \uE000 \uFFFF \u5B57");
    state.char_details.set("Details \uFDD0 \U0010FFFF.");
    std::vector<char32_t> unprintable;
    const Result<std::string> bytes = sheet_pdf_bytes(state, {}, {}, &unprintable);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(unprintable, (std::vector<char32_t>{0xE000, 0xFDD0, 0xFFFF, 0x10FFFF}));
    EXPECT_TRUE(read_back_pdf(*bytes, false).ok);

    const std::string message = sheet::unprintable_message(unprintable);
    for (const char* code : {"U+E000", "U+FDD0", "U+FFFF", "U+10FFFF"})
        EXPECT_NE(message.find(code), std::string::npos) << code;
    EXPECT_EQ(message.find("fonts-"), std::string::npos) << "no package has them: " << message;
    EXPECT_EQ(sheet::unprintable_message({}), "");
}

TEST(UnprintableReport, NamesTheFontPackageByScript)
{
    const struct {
        char32_t c;
        const char* package;
    } cases[] = {
        {U'\u5B57', "fonts-noto-cjk"},  // Han
        {U'\u3042', "fonts-noto-cjk"},  // Hiragana
        {U'\uD55C', "fonts-noto-cjk"},  // Hangul
        {U'\u3001', "fonts-noto-cjk"},  // CJK punctuation
        {U'\u05E9', "fonts-noto-core"},  // Hebrew
        {U'\u0639', "fonts-noto-core"},  // Arabic
        {U'\u0E01', "fonts-noto-core"},  // Thai
        {U'\U0001F600', "fonts-noto-color-emoji"}, {U'\u2694', "fonts-noto-color-emoji"},
        {U'A', "fonts-urw-base35"}, {U'\u00E9', "fonts-urw-base35"},
        {U'\u0416', "fonts-urw-base35"},  // Cyrillic
        {U'\u2014', "fonts-urw-base35"},  // the em dash
        {U'\uE000', nullptr},  // private use
        {U'\uFFFF', nullptr},  // noncharacter
        {U'\U000E0080', nullptr},  // unassigned
    };
    for (const auto& c : cases) {
        const char* got = sheet::font_package_for(c.c);
        EXPECT_STREQ(got, c.package) << std::hex << static_cast<unsigned>(c.c);
    }
    const std::string message = sheet::unprintable_message({U'\u5B57', U'\U0001F600', U'\u3042'});
    EXPECT_NE(message.find("\u5B57 (U+5B57)"), std::string::npos) << message;
    EXPECT_NE(message.find("fonts-noto-cjk, fonts-noto-color-emoji"), std::string::npos) << message;
}

}  // namespace
}  // namespace zarn::test
