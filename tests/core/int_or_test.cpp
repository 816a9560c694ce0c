/*
 * Tests the lenient whole-number readers. int_or reads text or an observable cell into an int64,
 * and anything that is not a whole number within int64 reads as 0. number_or reads whole numbers
 * of any width into a Number and fails only past the formula language's size limit. Each text case
 * goes through both the plain string and an ObservableText holding it, so the cell overloads must
 * agree with the string ones.
 */
#include "model/IntOr.h"
#include "model/Observable.h"

#include <gtest/gtest.h>

using namespace zarn;

// One table row: the input text and the int64 that int_or must give for it.
struct IntOrCase {
    const char* text;
    std::int64_t expected;
};

class IntOrText : public ::testing::TestWithParam<IntOrCase> { };

TEST_P(IntOrText, ReadsWholeNumbersLeniently)
{
    const IntOrCase& c = GetParam();
    EXPECT_EQ(int_or(c.text), c.expected) << "text: '" << c.text << "'";
    ObservableText cell{c.text};
    EXPECT_EQ(int_or(cell), c.expected);
}

// Underscores may sit only between digits, one at a time. Leading zeros are allowed, and a single
// sign may come before the digits. Numbers past the int64 range read as 0 rather than being
// clamped: 9223372036854775808 is INT64_MAX + 1.
INSTANTIATE_TEST_SUITE_P(Table, IntOrText,
    ::testing::Values(IntOrCase{"5", 5}, IntOrCase{"-12", -12}, IntOrCase{"+7", 7}, IntOrCase{"  42\t\n", 42},
        IntOrCase{"1_000", 1000}, IntOrCase{"1_0_0", 100}, IntOrCase{"007", 7},
        // full-width, Arabic-Indic and Devanagari digits
        IntOrCase{"\xEF\xBC\x91\xEF\xBC\x92", 12}, IntOrCase{"\xD9\xA3\xD9\xA4", 34},
        IntOrCase{"-\xE0\xA5\xAB", -5},
        // Unicode white space at the ends (no-break space, ideographic space)
        IntOrCase{"\xC2\xA0"
                  "8\xE3\x80\x80",
            8},
        IntOrCase{"", 0}, IntOrCase{"   ", 0}, IntOrCase{"2.5", 0}, IntOrCase{"abc", 0}, IntOrCase{"1__0", 0},
        IntOrCase{"_1", 0}, IntOrCase{"1_", 0}, IntOrCase{"+_1", 0}, IntOrCase{"- 1", 0}, IntOrCase{"1 2", 0},
        IntOrCase{"++1", 0}, IntOrCase{"0x10", 0},
        IntOrCase{"\xC2\xB2", 0},  // superscript two is no decimal digit
        IntOrCase{"\xFF"
                  "1",
            0},  // broken UTF-8
        IntOrCase{"9223372036854775807", INT64_MAX}, IntOrCase{"-9223372036854775808", INT64_MIN},
        IntOrCase{"9223372036854775808", 0}, IntOrCase{"99999999999999999999999", 0}));

// An ObservableInt holding "3.7" gives 3, unlike plain text "2.5", which gives 0. A bool cell
// gives 1 or 0, and a null pointer to either cell type gives 0.
TEST(IntOr, OtherCellsAndNoCell)
{
    ObservableInt level;
    level.set_text("3.7");
    EXPECT_EQ(int_or(level), 3);
    level.set_text("");
    EXPECT_EQ(int_or(level), 0);
    ObservableBool flag{true};
    EXPECT_EQ(int_or(flag), 1);
    flag.set(false);
    EXPECT_EQ(int_or(flag), 0);
    EXPECT_EQ(int_or(static_cast<const ObservableText*>(nullptr)), 0);
    EXPECT_EQ(int_or(static_cast<const ObservableInt*>(nullptr)), 0);
}

// The exact reading behind every figure: whole numbers of any width, the default for
// what is no whole number, and a failed figure beyond the formula language's limit.
TEST(IntOr, FiguresReadWholeNumbersExactly)
{
    // A one followed by 1300 zeros is past the limit while these 1233 nines are within it, so the
    // limit lies between the two.
    const std::string limit_digits(1233, '9');  // about 4093 bits: still in range
    const struct {
        std::string text;
        const char* expected;  // the number text form, or "ERR"
    } cases[] = {
        {"30000000000000000000", "30000000000000000000"},
        {"-9223372036854775809", "-9223372036854775809"},
        {" +1_000_000_000_000_000_000_000 ", "1000000000000000000000"},
        {"\xEF\xBC\x91" + std::string(20, '0'), "100000000000000000000"},  // full-width one
        {std::string(30, '0') + "42", "42"},
        {"9223372036854775807", "9223372036854775807"},
        {"12", "12"},
        {"abc", "0"},
        {"2.5", "0"},
        {"1__0" + std::string(30, '0'), "0"},
        {limit_digits, nullptr},
        {"1" + std::string(1300, '0'), "ERR"},
        {"-1" + std::string(5000, '0'), "ERR"},
    };
    for (const auto& c : cases) {
        // A null expected marks the limit case, whose text form is the input itself, too long to
        // write as a literal.
        const std::string expected = c.expected ? c.expected : limit_digits;
        const NumberResult read = number_or(c.text);
        // Only the first 40 characters of an input go into a failure message, since some inputs
        // are thousands of digits long.
        EXPECT_EQ(read ? read->text() : std::string("ERR"), expected) << c.text.substr(0, 40);
        ObservableText cell{c.text};
        const NumberResult from_cell = number_or(cell);
        EXPECT_EQ(from_cell ? from_cell->text() : std::string("ERR"), expected) << c.text.substr(0, 40);
    }
    // The second argument replaces 0 as the value given for text that is no whole number.
    EXPECT_EQ(number_or("", 7)->text(), "7");
}
