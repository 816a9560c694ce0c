#include "util/SafeFilename.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* expected;
};

class SafeFilename : public ::testing::TestWithParam<Case> { };

TEST_P(SafeFilename, ReplacesForbiddenCharactersAndTrims)
{
    EXPECT_EQ(zarn::safe_filename(GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, SafeFilename,
    ::testing::Values(Case{"Kara/Zed?", "Kara_Zed_"}, Case{"a<b>c", "a_b_c"},
        Case{"\\/:*?\"<>|", "_________"}, Case{"  Kara  ", "Kara"}, Case{"", "character"},
        Case{" \t\n ", "character"},
        // Unicode blanks around the name go too; inner ones and accents stay.
        Case{"\u3000Élodie Noir\u00a0", "Élodie Noir"},
        // Replacement happens before trimming, so a lone slash is a name.
        Case{" / ", "_"}));

}  // namespace
