// The sheet in every shipped language, read back with poppler: a character with long
// notes on every row, 300 attributes, 60 defects, 100 weapons, 25 skills, a mecha of
// 40 weapons and names of 200 characters prints every text it holds into the PDF's
// text layer, draws no glyph as glyph id 0, keeps every box and text inside the
// margins under a page number on every page, and draws no text over another.

#include "BuildPaths.h"
#include "TestSupport.h"

#include "model/CharacterState.h"
#include "model/LevelledEntry.h"
#include "model/MechaState.h"
#include "model/WeaponEntry.h"
#include "output/sheet/PdfSheet.h"
#include "rules/RuleTables.h"
#include "rules/RulesConfig.h"

// After the sheet's headers: poppler's Page.h defines PAGE_H as its include guard.
#include "PdfReadBack.h"
#include "SheetChecks.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

namespace fs = std::filesystem;

fs::path source_root()
{
    return fs::path(ZARN_FIXTURES_DIR).parent_path().parent_path();
}

// Every shipped rules file: language_files/ and language_files/machine_translated/.
std::vector<fs::path> shipped_rules()
{
    std::vector<fs::path> files;
    for (const char* folder : {"language_files", "language_files/machine_translated"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(source_root() / folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("zarn2nd_config_", 0) == 0 && entry.path().extension() == ".toml")
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string code_of(const fs::path& file)
{
    const std::string stem = file.stem().string();
    return stem.substr(stem.rfind('_') + 1);
}

// A name of exactly 200 characters (letters of several scripts, no white space at
// its ends).
std::string name_of_200(const std::string& seed)
{
    const std::string pieces[] = {
        "Anna-Lena ", "Ωmega ", "Жанна ", "Zoë ", "特性 ", "결점 ", "Straße ", seed + ' '};
    std::u32string out;
    for (int i = 0; out.size() < 200; ++i) {
        const std::u32string piece = QString::fromStdString(pieces[i % 8]).toStdU32String();
        out += piece;
    }
    out.resize(200);
    if (out.back() == U' ')
        out.back() = U'x';
    return QString::fromStdU32String(out).toStdString();
}

std::string long_note(int i)
{
    return "Note " + std::to_string(i)
        + ": a sentence long enough to wrap over several lines of its column, so that the row grows to hold "
          "it, "
          "Ωmega Жанна 特性 결점 and the end of note "
        + std::to_string(i) + ".";
}

// The text as poppler gives back the lam-alef ligatures of it (see below).
std::string lam_alef_turned(const std::string& text)
{
    std::u32string s = QString::fromStdString(text).toStdU32String();
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == U'\u0644' && s[i + 1] == U'\u0627') {
            std::swap(s[i], s[i + 1]);
            ++i;
        }
    return QString::fromStdU32String(s).toStdString();
}

struct Sheet {
    std::unique_ptr<CharacterState> state = std::make_unique<CharacterState>();
    std::vector<std::string> texts;  // every text the character holds, as the sheet shows it
};

Sheet table_character()
{
    const RuleTables& r = rules();
    Sheet sheet;
    CharacterState& c = *sheet.state;
    const auto hold = [&](const std::string& text) {
        sheet.texts.push_back(text);
        return text;
    };
    c.char_name.set(hold(name_of_200("Hero")));
    c.char_details.set(hold("Details of the character: " + long_note(0) + " " + long_note(1)));
    c.equip_notes.set(hold("Equipment: " + long_note(2) + "\n" + long_note(3)));
    c.cp_total.set("100000");

    for (int i = 0; i < 300; ++i) {
        const CostedEntry& e = r.ATTRIBUTES[static_cast<std::size_t>(i) % r.ATTRIBUTES.size()];
        const bool custom = i % 25 == 7;
        auto entry = std::make_shared<LevelledEntry>(e.key, Number::integer(e.costs.empty() ? 1 : e.costs[0]),
            custom ? name_of_200("Custom" + std::to_string(i)) : std::string());
        entry->level.set(std::to_string(1 + i % 3));
        entry->desc.set(hold(long_note(100 + i)));
        hold(item_display_name(*entry));
        c.attributes->push_back(entry);
    }
    for (int i = 0; i < 60; ++i) {
        const CostedEntry& e = r.DEFECTS[static_cast<std::size_t>(i) % r.DEFECTS.size()];
        auto entry =
            std::make_shared<LevelledEntry>(e.key, Number::integer(e.costs.empty() ? 1 : e.costs[0]));
        entry->level.set("1");
        entry->desc.set(hold(long_note(500 + i)));
        hold(item_display_name(*entry));
        c.defects->push_back(entry);
    }
    const auto make_weapon = [&](int i) {
        auto w = std::make_shared<WeaponEntry>();
        w->name.set(
            hold(i % 10 == 3 ? name_of_200("Blade" + std::to_string(i)) : "Weapon " + std::to_string(i)));
        w->level.set(std::to_string(1 + i % 4));
        w->gear.set(i % 9 == 0);
        w->desc.set(hold(long_note(700 + i)));
        const WeaponModifier& adv =
            r.WEAPON_ADVANTAGES[static_cast<std::size_t>(i) % r.WEAPON_ADVANTAGES.size()];
        const WeaponModifier& def = r.WEAPON_DEFECTS[static_cast<std::size_t>(i) % r.WEAPON_DEFECTS.size()];
        w->advantages = {WeaponModRef(adv.key, 1)};
        w->defects = {WeaponModRef(def.key, 1)};
        hold(display_name(adv.key));
        hold(display_name(def.key));
        return w;
    };
    for (int i = 0; i < 100; ++i)
        c.weapons->push_back(make_weapon(i));
    for (std::size_t i = 0; i < 25 && i < r.SKILLS.size(); ++i) {
        const std::string& key = r.SKILLS.at_index(i).first;
        (*c.skill_levels.find(key))->set(static_cast<std::int64_t>(1 + i % 4));
        (*c.skill_descs.find(key))->set(hold("skill note " + std::to_string(i)));
        hold(display_name(key));
    }
    auto mecha = c.new_mecha();
    mecha->name.set(hold(name_of_200("Mecha")));
    mecha->details.set(hold("Mecha details: " + long_note(900)));
    for (int i = 0; i < 6; ++i) {
        const CostedEntry* e = nullptr;
        for (std::size_t k = static_cast<std::size_t>(i); k < r.MECHA_ALL_ATTRIBUTES.size() && !e; ++k)
            if (!r.MECHA_ALL_ATTRIBUTES[k].costs.empty())
                e = &r.MECHA_ALL_ATTRIBUTES[k];
        if (!e)
            break;
        auto entry = std::make_shared<LevelledEntry>(e->key, Number::integer(e->costs[0]));
        entry->desc.set(hold(long_note(950 + i)));
        hold(item_display_name(*entry));
        mecha->attributes->push_back(entry);
    }
    for (int i = 0; i < 40; ++i)
        mecha->weapons->push_back(make_weapon(1000 + i));
    c.mechas.push_back(mecha);
    return sheet;
}

class SheetInEveryLanguage : public ::testing::TestWithParam<fs::path> { };

TEST_P(SheetInEveryLanguage, EveryTextPrintsFromAFaceThatHasIt)
{
    const Status applied = apply_rules_file(GetParam(), code_of(GetParam()));
    ASSERT_TRUE(applied.ok()) << applied.error();
    const Sheet sheet = table_character();
    const Result<std::string> bytes = sheet_pdf_bytes(*sheet.state);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const PdfReadBack pdf = read_back_pdf(*bytes, false);
    ASSERT_TRUE(pdf.ok);
    ASSERT_GT(pdf.pages, 10);

    EXPECT_EQ(pdf.notdef_glyphs, 0) << (pdf.notdef_fonts.empty() ? "" : pdf.notdef_fonts.front());
    // The text layer in the order the file holds it (pdftotext -raw): the reading
    // order that pdftotext works out runs neighbouring cells of a table into each
    // other. One thing poppler does to any file: the Arabic lam-alef ligature (lam and
    // a bare alef in one glyph, which the file maps to both letters) comes back with
    // its letters the other way round.
    std::string layer;
    for (const std::string& page : pdf.raw_text_layer)
        layer += squeezed(page);
    int missing = 0;
    for (const std::string& text : sheet.texts)
        if (layer.find(squeezed(lam_alef_turned(text))) == std::string::npos && ++missing <= 5)
            ADD_FAILURE() << "not in the text layer: \"" << text << "\"";
    EXPECT_EQ(missing, 0);
    expect_inside_margins(pdf, code_of(GetParam()));
    expect_no_overprint(pdf, code_of(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ShippedRules, SheetInEveryLanguage, ::testing::ValuesIn(shipped_rules()),
    [](const ::testing::TestParamInfo<fs::path>& info) { return code_of(info.param); });

}  // namespace
}  // namespace zarn::test
