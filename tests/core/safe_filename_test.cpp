#include "util/SafeFilename.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Case {
    std::string name;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.name) << " -> " << ::testing::PrintToString(c.expected);
}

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
        Case{" / ", "_"},
        // Control characters (C0, DEL, C1) are dropped wherever they stand; a NUL
        // would cut the name short where the system takes it.
        Case{std::string("Kara\0 Strike", 12), "Kara Strike"},
        Case{std::string("\0\x01Kara\x1f\x7f\0", 9), "Kara"}, Case{"Ka\tra\nZed\r", "KaraZed"},
        Case{"\xc2\x80Kara\xc2\x9f Zed\xc2\x85", "Kara Zed"}, Case{std::string("\0\x1b", 2), "character"},
        // Characters just outside those ranges stay.
        Case{"\xc2\xa0"
             "a\xc2\xa1~",
            "a\xc2\xa1~"}));

}  // namespace
