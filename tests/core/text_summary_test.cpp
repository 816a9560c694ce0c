/*
 * Checks the plain-text character summary: a full fixture compared byte for byte, the exact layout
 * of a new character, single lines for edge figures, and column handling when interface texts are
 * replaced. Lines are matched whole or by prefix through lines_of, which splits on newline only.
 * Rule and interface changes are made on a copy of rules() and installed with set_rules before the
 * summary is built, so the summary reads whatever tables are in force at that moment.
 */
#include "ModelFixtures.h"

#include "model/CharacterFile.h"
#include "model/MechaState.h"
#include "output/TextSummary.h"
#include "rules/RuleTables.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace zarn;
using namespace zarn::test;

namespace {

// Splits on every newline and keeps the last piece even when it is empty, so "a\nb" gives "a" and
// "b" while "a\n" gives "a" and "". When end is npos, end - start is huge and substr clamps it to
// the rest of the text.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// Only an exact whole-line match counts, so a difference in padding fails the check.
bool has_line(const std::string& text, const std::string& line)
{
    for (const auto& l : lines_of(text))
        if (l == line)
            return true;
    return false;
}

// The title is framed by 40 '=' characters. Section underlines are 40 U+2500 characters, three
// UTF-8 bytes each: 40 columns but 120 bytes.
const std::string RULE(40, '=');
std::string dashes()
{
    std::string out;
    for (int i = 0; i < 40; ++i)
        out += "\u2500";
    return out;
}

}  // namespace

TEST_F(ModelTest, SummaryOfAFullCharacterMatchesCharacterForCharacter)
{
    CharacterState state;
    ASSERT_TRUE(load_character_file(state, fixture("model/summary_character.json")).ok());
    EXPECT_EQ(_build_text_summary(state), read_file(fixture("model/summary_character.txt")));
}

TEST_F(ModelTest, SummaryOfANewCharacterHasThreeSections)
{
    CharacterState state;
    // Labels are padded to 28 columns before the value. The 15 CP spent equals the three listed
    // stat costs of 5, and a positive remainder carries a plus sign (+20).
    const std::string expected = RULE + "\n  New Character\n" + RULE + "\n\nCORE VALUES\n" + dashes()
        + "\n"
          "Stat Formula                Default\n"
          "Body (CP Cost 5 CP)         1\n"
          "Mind (CP Cost 5 CP)         1\n"
          "Soul (CP Cost 5 CP)         1\n"
          "Health Points               10\n"
          "Energy Points               10\n"
          "Attack Combat Value         1\n"
          "Defence Combat Value        -1\n"
          "Shock Value                 2\n"
          "\nCHARACTER POINTS\n"
        + dashes()
        + "\n"
          "CP total                    20\n"
          "CP spent                    15\n"
          "\nSKILL POINTS  [SETTING: FANTASY]\n"
        + dashes()
        + "\n"
          "SP total                    20\n"
          "SP spent                    0\n"
          "SP remaining                +20\n"
          "\n"
        + RULE;
    EXPECT_EQ(_build_text_summary(state), expected);
}

TEST_F(ModelTest, SummaryNameRemainingAndFailedFigures)
{
    struct Case {
        const char* what;
        std::function<void(CharacterState&)> change;
        std::string line;
    };
    // Over budget: a total of 2 against Athletics at level 3 leaves -4, so those levels cost 6. A
    // total of 6 then leaves exactly zero, which still prints as +0. A failing formula prints ERR
    // in place of a cost or total.
    const Case cases[] = {
        {"empty name", [](CharacterState& s) { s.char_name.set(""); }, "  Unnamed"},
        {"over budget",
            [](CharacterState& s) {
                s.sp_total.set("2");
                s.skill_levels.find("Athletics")->get()->set(3);
            },
            "SP remaining                -4"},
        {"exact budget",
            [](CharacterState& s) {
                s.sp_total.set("6");
                s.skill_levels.find("Athletics")->get()->set(3);
            },
            "SP remaining                +0"},
        {"half-typed skill level counts as 0",
            [](CharacterState& s) { s.skill_levels.find("Athletics")->get()->set_text(""); },
            "SP spent                    0"},
        {"failing formula shows as ERR",
            [](CharacterState& s) {
                s.attr_formula.set("Broken");
                s.attributes->push_back(levelled("Armour", 2, "1"));
            },
            "Armour                      Lv 1          (ERR CP)"},
        {"failing formula in the total",
            [](CharacterState& s) {
                s.attr_formula.set("Broken");
                s.weapons->push_back(weapon("1"));
            },
            "CP spent                    ERR"},
        // These two put a fractional SP bonus in force for the rest of the table.
        {"fractional remaining is cut toward zero",
            [](CharacterState& s) {
                // The rules are copied, changed and installed whole, because set_rules replaces
                // the tables in force.
                RuleTables tables = rules();
                tables.ATTR_MODIFIES["Genius"].per_level = Number::fraction(0.5);
                set_rules(std::move(tables));
                s.attributes->push_back(levelled("Genius", 1, "3"));
            },
            "SP remaining                +21"},
        {"negative fractional remaining is cut toward zero",
            [](CharacterState& s) {
                s.sp_total.set("2");
                s.skill_levels.find("Athletics")->get()->set(3);
                s.attributes->push_back(levelled("Genius", 1, "3"));
            },
            "SP remaining                -2"},
    };
    // Each case starts from a new character, so only its own change shows in the line looked for.
    for (const Case& c : cases) {
        CharacterState state;
        c.change(state);
        const std::string text = _build_text_summary(state);
        EXPECT_TRUE(has_line(text, c.line)) << c.what << "\n" << text;
    }
}

TEST_F(ModelTest, SummaryUsesTheInterfaceTextsInForce)
{
    RuleTables tables = rules();
    tables.UI.set("label_health_points", "Vitalit\u00e9");
    tables.UI.set("label_total_sp", "PS total");
    tables.UI.set("label_sp_display", "PS::");
    tables.UI.set("section_skills", "Comp\u00e9tences");
    tables.UI.set("label_lv_col", "Niv");
    tables.UI.set("label_mecha_prefix", "M\u00e9cha :");
    set_rules(std::move(tables));

    CharacterState state;
    state.skill_levels.find("Driving")->get()->set(1);
    auto mecha = state.new_mecha();
    mecha->name.set("\u00e9clair");
    state.mechas.push_back(mecha);
    const std::string text = _build_text_summary(state);
    EXPECT_TRUE(has_line(text, "Vitalit\u00e9                    10")) << text;  // 28 characters, not bytes
    EXPECT_TRUE(has_line(text, "PS total                    20"));
    EXPECT_TRUE(has_line(text, "COMP\u00c9TENCES"));
    EXPECT_TRUE(has_line(text, "Driving                     Niv 1         (1 PS)"));
    EXPECT_TRUE(has_line(text, "M\u00c9CHA : \u00c9CLAIR"));
}

TEST_F(ModelTest, SummaryColumnsAreSeparatedAndCountedInDisplayColumns)
{
    RuleTables tables = rules();
    tables.UI.set("label_lv_col", "Niv.");
    tables.UI.set("label_dmg_abbr", "D\u00e9g.");
    tables.UI.set("label_sp_display", "SP\u00a0:");
    // The wide characters must be counted as two columns each when padding, as the expected 22
    // spaces after this label show.
    tables.UI.set("label_cp_total_row", "CP\u5408\u8a08");  // two wide characters: six columns
    tables.UI.set("label_sp_remaining", "SP restants");
    set_rules(std::move(tables));

    CharacterState state;
    state.skill_levels.find("Athletics")->get()->set(2);
    auto gun = weapon("12");
    gun->name.set("Canon");
    state.weapons->push_back(gun);
    state.attributes->push_back(levelled("Unique Attribute", 1, "1"));
    (*state.attributes)[0]->custom_name = std::string(28, 'x');
    const std::string text = _build_text_summary(state);

    struct Case {
        const char* what;
        std::string line_start;
    };
    const Case cases[] = {
        // Info of 14 characters or more keeps a space before the cost.
        {"long weapon info", "Canon" + std::string(23, ' ') + "Niv. 12  D\u00e9g. "},
        // A label that fills its column keeps a space before the next one.
        {"label of 28 characters", std::string(28, 'x') + " Niv. 1" + std::string(8, ' ') + "("},
        // The unit drops the colon and the space before it: "(4 SP)", not "(4 SP )".
        {"unit without colon", "Athletics" + std::string(19, ' ') + "Niv. 2" + std::string(8, ' ') + "("},
        {"wide characters take two columns", "CP\u5408\u8a08" + std::string(22, ' ') + "20"},
        {"remaining has its own text", "SP restants" + std::string(17, ' ')},
    };
    // A case passes when any line starts with its expected text, since the rest of each line
    // varies.
    const std::vector<std::string> lines = lines_of(text);
    for (const Case& c : cases) {
        const bool found = std::any_of(
            lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(c.line_start, 0) == 0; });
        EXPECT_TRUE(found) << c.what << "\n" << text;
    }
    // Every Canon line keeps a space before its opening cost bracket, every Athletics line ends
    // its cost in " SP)", and no line anywhere shows " SP )".
    for (const std::string& line : lines) {
        if (line.rfind("Canon", 0) == 0) {
            const auto cost = line.find('(');
            ASSERT_NE(cost, std::string::npos);
            EXPECT_EQ(line[cost - 1], ' ') << line;
        }
        if (line.rfind("Athletics", 0) == 0) {
            EXPECT_NE(line.find(" SP)"), std::string::npos) << line;
        }
        EXPECT_EQ(line.find(" SP )"), std::string::npos) << line;
    }
}
