// The figures of a character are the same whatever locale the process runs under.
// CTest runs this test as it is (the "C" locale) and again under de_DE, fr_FR and
// tr_TR (a decimal comma; a dotless i), taking the locale from the environment as
// the interface's toolkit does at its start.

#include "BuildPaths.h"
#include "ModelFixtures.h"

#include "formula/Formula.h"
#include "model/CharacterFile.h"
#include "output/TextSummary.h"
#include "rules/CostRules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace zarn;
using namespace zarn::test;

namespace {

class LocaleNumbers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { std::setlocale(LC_ALL, ""); }

    void SetUp() override
    {
        // A locale that is asked for but not installed would leave "C" in force and
        // prove nothing (scripts/setup.sh generates the three).
        const char* wanted = std::getenv("LC_ALL");
        const std::string in_force = std::setlocale(LC_NUMERIC, nullptr);
        if (wanted && *wanted && std::string(wanted) != "C") {
            ASSERT_NE(in_force, "C") << "the locale " << wanted << " is not installed";
        }
    }
};

std::filesystem::path source_root()
{
    return std::filesystem::path(ZARN_FIXTURES_DIR).parent_path().parent_path();
}

}  // namespace

TEST_F(LocaleNumbers, FormulaFractionsReadAndWriteWithAPoint)
{
    struct Case {
        const char* formula;
        long v;
        const char* expected;
    };
    const Case cases[] = {
        {"round(v * 1.5)", 5, "8"},
        {"v * 0.75", 4, "3.0"},
        {"v * .5", 1, "0.5"},
        {"v * 1_000.5", 2, "2001.0"},
        {"v + 1e3", 1, "1001.0"},
        {"v / 4", 10, "2.5"},
        {"round(v / 3, 2)", 10, "3.33"},
        {"v * 1e-5", 3, "3.0000000000000004e-05"},
    };
    for (const Case& c : cases) {
        const auto formula = _compile_stat_formula("K", c.formula);
        ASSERT_TRUE(formula.ok()) << c.formula << ": " << formula.error();
        const auto result = (*formula)->evaluate_stat(Number::integer(c.v));
        ASSERT_TRUE(result.ok()) << c.formula;
        EXPECT_EQ(result->text(), c.expected) << c.formula;
    }
}

TEST_F(LocaleNumbers, TotalsUnderTheShippedRulesWithFractionalFormulas)
{
    ASSERT_TRUE(apply_rules_file(source_root() / "language_files/zarn2nd_config_eng.toml", "eng").ok());
    CharacterState state;
    const Status loaded = load_character_file(state, fixture("model/locale_character.json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // Half Again: round(7.5) + round(4.5) + round(6.0) = 18; Gentle Slope for the
    // attribute 2 + int(4.5) = 6 and for the weapon 4 + int(6.0) = 10.
    EXPECT_EQ(figure_text(state.cp_spent()), "34");
    EXPECT_EQ(state.hp_mod.get(), "2.5");  // a JSON fraction reads as its text
    EXPECT_EQ(figure_text(state.derived().HP), "45");
    const auto bytes = character_file_bytes(state);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_NE(bytes->find("\"hp_mod\": \"2.5\""), std::string::npos);
}

TEST_F(LocaleNumbers, SummaryTextAsUnderC)
{
    apply_model_rules();
    CharacterState state;
    ASSERT_TRUE(load_character_file(state, fixture("model/summary_character.json")).ok());
    // The command line adds the line end.
    EXPECT_EQ(_build_text_summary(state) + "\n", read_file(fixture("cli/summary_character_summary.txt")));
}
