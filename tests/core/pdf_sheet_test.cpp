// The PDF character sheet read back from the file: positions, texts, fonts and page
// counts against the layout, the page plan, and every way the export can fail.

#include "BuildPaths.h"
#include "ModelFixtures.h"
#include "PdfReadBack.h"

#include "model/MechaState.h"
#include "output/sheet/PdfCanvas.h"
#include "output/sheet/PdfSheet.h"
#include "output/sheet/SheetPlan.h"
#include "rules/RuleTables.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zarn::test {
namespace {

constexpr double MM = 72.0 / 25.4;
constexpr double TOLERANCE = 0.1 * MM;

class PdfSheetTest : public ModelTest {
protected:
    PdfReadBack sheet_of(const CharacterState& state)
    {
        const Result<std::string> bytes = sheet_pdf_bytes(state, false);
        EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
        return bytes.ok() ? read_back_pdf(*bytes) : PdfReadBack{};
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
        {"CHARACTER DETAILS", 12 + 2 / MM, 273.5, "Helvetica-Bold", 7.5},
        {"ATTRIBUTES", 12 + 2 / MM, 230.5, "Helvetica-Bold", 7.5},
        {"DEFECTS", 107 + 2 / MM, 230.5, "Helvetica-Bold", 7.5},
        {"WEAPONS", 12 + 2 / MM, 216.5, "Helvetica-Bold", 7.5},
        {"EQUIPMENT & ADVENTURING NOTES", 12 + 2 / MM, 202.5, "Helvetica-Bold", 7.5},
        {"Name", 12 + 1 / MM, 224.5, "Helvetica-Bold", 6.5},
        {"Refund", 107 + 91 * 0.52 + 1 / MM, 224.5, "Helvetica-Bold", 6.5},
        {"G/M", 12 + 186 * 0.44 + 1 / MM, 210.5, "Helvetica-Bold", 6.5},
        {"Desc", 12 + 186 * 0.49 + 1 / MM, 210.5, "Helvetica-Bold", 6.5},
        {"BODY", -1, 249.5, "Helvetica", 6},
        {"HP", -1, 249.5, "Helvetica", 6},
        {"Character Name", 53 + 2 / MM, 292.5, "Helvetica", 6},
        {"Ann", -1, 283, "Helvetica-Bold", 10},
    };
    for (const Text& t : texts) {
        const PdfText* found = pdf.find(t.text);
        ASSERT_TRUE(found) << t.text;
        if (t.x_mm >= 0) {
            EXPECT_NEAR(found->x, t.x_mm * MM, TOLERANCE) << t.text;
        }
        EXPECT_NEAR(found->y, t.y_mm * MM, TOLERANCE) << t.text;
        EXPECT_EQ(found->font, t.font) << t.text;
        EXPECT_EQ(found->size, t.size) << t.text;
    }
    // Stat values 4 mm above the box bottom; the page number right-aligned at 198 mm.
    for (const PdfText& t : pdf.texts) {
        if (t.font == "Helvetica-Bold" && t.size == 16) {
            EXPECT_NEAR(t.y, 242 * MM, TOLERANCE);
        }
    }
    const PdfText* page = pdf.find("Page 1 / 1");
    ASSERT_TRUE(page);
    PdfCanvas canvas;
    EXPECT_NEAR(page->x + canvas.width(Face::Regular, 7, QStringLiteral("Page 1 / 1")), 198 * MM, TOLERANCE);
    EXPECT_NEAR(page->y, 6 * MM, TOLERANCE);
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
    for (const PdfText& t : pdf.on_page(2)) {
        if (t.y < 280 * MM) {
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
        gear_sign = gear_sign || t.font.find("DejaVu") != std::string::npos;
    EXPECT_TRUE(gear_sign) << "the gear sign is drawn with the Unicode face";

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
    // The long name is cut to its column, and not a character more.
    const double limit = 186 * MM * 0.24 - 2;
    PdfCanvas canvas;
    for (const PdfText& t : pdf.texts)
        if (t.text.rfind("WWW", 0) == 0) {
            const QString text = QString::fromStdString(t.text);
            EXPECT_LE(canvas.width(Face::Bold, 7.5, text), limit);
            EXPECT_GT(canvas.width(Face::Bold, 7.5, text + QLatin1Char('W')), limit);
        }
    // The gear mark is no "?" of the standard font.
    for (const PdfText& t : pdf.texts)
        EXPECT_NE(t.text, "?");
}

TEST_F(PdfSheetTest, TextsOutsideTheStandardFontsComeBackFromTheFile)
{
    TempDir dir;
    CharacterState state;
    state.char_name.set("Жанна Орлова");
    auto sword = weapon("2");
    sword->name.set("日本刀");
    state.weapons->push_back(sword);
    state.char_details.set("مرحبا بالعالم and Ωmega");
    const auto path = dir / "unicode.pdf";
    ASSERT_FALSE(export_pdf(state, path));
    const std::string text = run("pdftotext -q '" + path.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Жанна Орлова"), std::string::npos) << text;
    EXPECT_NE(text.find("日本刀"), std::string::npos) << text;
    EXPECT_NE(text.find("Ωmega"), std::string::npos) << text;
    const std::string fonts = run("pdffonts '" + path.string() + "' 2>/dev/null");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    const std::string info = run("pdfinfo '" + path.string() + "' 2>/dev/null");
    EXPECT_NE(info.find("Title:           ZARN 2E \xe2\x80\x94 Жанна Орлова"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          ZARN Character Creator"), std::string::npos) << info;

    // A sheet in a Latin language uses the three standard faces and embeds nothing.
    CharacterState latin;
    latin.char_name.set("Zoë Straße");
    ASSERT_FALSE(export_pdf(latin, dir / "latin.pdf"));
    const std::string latin_fonts = run("pdffonts '" + (dir / "latin.pdf").string() + "' 2>/dev/null");
    EXPECT_EQ(latin_fonts.find("yes"), std::string::npos) << latin_fonts;
    EXPECT_NE(latin_fonts.find("Helvetica"), std::string::npos) << latin_fonts;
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
    const auto failure = export_pdf(state, path);
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->missing_file);
    EXPECT_NE(failure->message.find("abc"), std::string::npos) << failure->message;
    EXPECT_EQ(read_file(path), "old sheet");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(PdfSheetTest, WriteFailuresSayWhetherTheFolderIsMissing)
{
    TempDir dir;
    CharacterState state;
    const auto missing = export_pdf(state, dir / "no such folder" / "sheet.pdf");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->missing_file);
    EXPECT_FALSE(missing->message.empty());

    // A path that names a folder fails as a general failure.
    std::filesystem::create_directory(dir / "taken.pdf");
    const auto taken = export_pdf(state, dir / "taken.pdf");
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->missing_file);

    // A read-only folder (root may write anywhere, so only checked for other users).
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    {
        std::ofstream(locked / "sheet.pdf") << "old sheet";
    }
    ::chmod(locked.c_str(), 0555);
    if (::geteuid() != 0) {
        const auto refused = export_pdf(state, locked / "sheet.pdf");
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->missing_file);
        EXPECT_EQ(read_file(locked / "sheet.pdf"), "old sheet");
    }
    ::chmod(locked.c_str(), 0755);
}

TEST_F(PdfSheetTest, OnlyEightBitNonInterlacedPngsReachThePdfLibrary)
{
    // An interlaced, 16-bit, damaged or cut-off PNG is skipped (the PDF library would
    // crash or draw garbage); the document stays sound.
    PdfCanvas canvas(false);
    canvas.new_page();
    for (const char* name : {"interlaced.png", "rgba16.png", "damaged.png", "truncated.png", "absent.png"})
        EXPECT_FALSE(canvas.image(fixture(std::string("sheet/") + name), 0, 0, 10, 10)) << name;
    EXPECT_TRUE(canvas.ok());
    EXPECT_TRUE(canvas.image(fixture("sheet/rgba8.png"), 0, 0, 10, 10));
    const auto logo = std::filesystem::path(ZARN_FIXTURES_DIR).parent_path().parent_path() / SHEET_LOGO_FILE;
    EXPECT_TRUE(canvas.image(logo, 0, 0, 10, 10));
    const Result<std::string> bytes = canvas.bytes();
    ASSERT_TRUE(bytes.ok());
    EXPECT_NE(bytes->find("/SMask"), std::string::npos) << "transparency kept";
}

}  // namespace
}  // namespace zarn::test
