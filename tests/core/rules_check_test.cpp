/*
 * Runs check_rules_file over a table of rules files and compares each result with the exit status
 * and text expected, taking the language code from the file name through language_code. The table
 * mixes valid files, including the shipped English file, with a forbidden formula call, malformed
 * TOML, a missing section and a file that does not exist.
 */
#include "BuildPaths.h"
#include "rules/RulesCheck.h"
#include "startup/LanguageDiscovery.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using zarn::test::fixture;

namespace {

TEST(RulesCheck, ReportsOkOrTheMessageTheProgramWouldShow)
{
    const struct {
        std::filesystem::path file;
        int exit_status;
        std::string text;
    } cases[] = {
        {fixture("rules/names_only_eng.toml"), 0, "OK"},
        {fixture("rules/translated_fra.toml"), 0, "OK"},
        {std::filesystem::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml", 0, "OK"},
        {fixture("rules/broken_formula.toml"), 1,
            "Formula 'Default': forbidden call '__import__('os').system' — only ['abs', 'float', 'int', "
            "'max', 'min', 'round'] are "
            "allowed."},
        {fixture("rules/broken_toml.toml"), 1,
            "Error while parsing array: encountered end-of-file (line 6, column 15)"},
        {fixture("rules/broken_missing_section.toml"), 1, "Section 'stat_formulas' is missing."},
        {fixture("rules/no_such_file.toml"), 1,
            "No such file or directory: '" + fixture("rules/no_such_file.toml").string() + "'"},
    };
    for (const auto& c : cases) {
        const zarn::Status checked = zarn::check_rules_file(c.file, zarn::language_code(c.file));
        // A passing Status is mapped to exit status 0 and the text OK, and a failing one to 1 and
        // its error message, so each case fixes both the outcome and the exact wording shown.
        EXPECT_EQ(checked ? 0 : 1, c.exit_status) << c.file;
        EXPECT_EQ(checked ? std::string("OK") : checked.error(), c.text) << c.file;
    }
}

}  // namespace
