// Values of the formula language: the text form, the arithmetic rules (result
// kinds, floor division and remainder signs, powers), exact comparisons across
// kinds, and the limits that keep a hostile formula from exhausting memory.

#include "formula/Number.h"
#include "formula/NumberDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace zarn;

namespace {

// Shorthands for the four ways the tables build values: an int64 integer, a fraction from a
// double, a truth value, and an integer from decimal digits too long for int64.
Number I(std::int64_t v)
{
    return Number::integer(v);
}
Number F(double v)
{
    return Number::fraction(v);
}
Number B(bool v)
{
    return Number::truth(v);
}
Number Big(const char* digits)
{
    return from_bigint(BigInt(digits));
}

// A value becomes its text and a failure becomes "error: " plus the message, so one string column
// can expect either.
std::string shown(const NumberResult& r)
{
    return r.ok() ? r->text() : "error: " + r.error();
}

// Integers print plainly; fractions always show a point or an exponent (2.0, not 2) and keep the
// sign of zero. They use the shortest digits that read back exactly, so 0.1 + 0.2 shows
// 0.30000000000000004. Exponent form starts at 1e16 and below 1e-4: 1e15 and 0.0001 print in full,
// while 1e16 prints as 1e+16 and 1.5e-05 stays in exponent form.
TEST(NumberText, EachKindIsWrittenInItsOwnForm)
{
    const struct {
        Number value;
        const char* text;
    } cases[] = {
        {I(12), "12"},
        {I(-3), "-3"},
        {I(0), "0"},
        {Big("-123456789012345678901234567890"), "-123456789012345678901234567890"},
        {F(2.0), "2.0"},
        {F(2.5), "2.5"},
        {F(0.1 + 0.2), "0.30000000000000004"},
        {F(0.0), "0.0"},
        {F(-0.0), "-0.0"},
        {F(1e16), "1e+16"},
        {F(9999999999999998.0), "9999999999999998.0"},
        {F(1e15), "1000000000000000.0"},
        {F(1.5e-05), "1.5e-05"},
        {F(0.0001), "0.0001"},
        {F(0.00012345), "0.00012345"},
        {F(1.2345e-4 / 10), "1.2345e-05"},
        {F(-2.5e100), "-2.5e+100"},
        {F(5e-324), "5e-324"},
        {F(1.7976931348623157e308), "1.7976931348623157e+308"},
        {F(123456.789), "123456.789"},
        {F(915.37106), "915.37106"},
        {F(std::numeric_limits<double>::infinity()), "inf"},
        {B(true), "True"},
        {B(false), "False"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.text(), c.text);
}

// The symbol is used only in failure messages; fn is the operation under test.
struct Operation {
    const char* name;
    std::function<NumberResult(const Number&, const Number&)> fn;
};

TEST(NumberArithmetic, ResultKindsAndSignsFollowTheLanguage)
{
    const Operation ADD{"+", add}, SUB{"-", sub}, MUL{"*", mul}, DIV{"/", true_div}, FLOOR{"//", floor_div},
        MOD{"%", mod}, POW{"**", power};
    // At the int64 edges the results grow into wide integers rather than wrapping: MAX + 1 gives
    // 9223372036854775808 and MIN - 1 gives -9223372036854775809.
    const std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    const std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
    // True division always gives a fraction (4 / 2 is 2.0), and truth values act as 0 and 1 (True
    // + True is 2). Floor division rounds toward minus infinity (-7 // 2 is -4), and a remainder
    // takes the divisor's sign (-7 % 3 is 2, 7 % -3 is -2). A negative integer power gives a
    // fraction (2 ** -1 is 0.5).
    const struct {
        const Operation& op;
        Number a, b;
        const char* expected;
    } cases[] = {
        {ADD, I(2), I(3), "5"},
        {ADD, I(2), F(0.5), "2.5"},
        {ADD, B(true), B(true), "2"},
        {ADD, I(MAX), I(1), "9223372036854775808"},
        {SUB, I(MIN), I(1), "-9223372036854775809"},
        {SUB, F(0.3), I(0), "0.3"},
        {MUL, I(MAX), I(MAX), "85070591730234615847396907784232501249"},
        {MUL, I(3), F(1.5), "4.5"},
        {MUL, B(true), I(7), "7"},
        {DIV, I(4), I(2), "2.0"},
        {DIV, I(1), I(3), "0.3333333333333333"},
        {DIV, I(0), I(-5), "-0.0"},
        {DIV, B(true), I(4), "0.25"},
        // Quotients of integers beyond 2^53 are rounded once, not twice.
        {DIV, I((std::int64_t{1} << 53) + 1), I(1), "9007199254740992.0"},
        {DIV, I((std::int64_t{1} << 54) + 3), I(2), "9007199254740994.0"},
        {DIV, Big("1000000000000000000000000000001"), I(3), "3.333333333333333e+29"},
        {DIV, Big("1208925819614629308923905"), I(134217728), "9007199254740994.0"},
        {DIV, Big("1798465042647412146620280340569649349251249"), Big("12157665459056928801"),
            "1.4792848583505268e+23"},
        {DIV, I(1), from_bigint(BigInt(1) << 1070), "8e-323"},
        {FLOOR, I(7), I(2), "3"},
        {FLOOR, I(-7), I(2), "-4"},
        {FLOOR, I(7), I(-2), "-4"},
        {FLOOR, F(7.5), I(2), "3.0"},
        {FLOOR, F(-7.5), I(2), "-4.0"},
        {FLOOR, I(MIN), I(-1), "9223372036854775808"},
        {FLOOR, Big("-100000000000000000001"), I(10), "-10000000000000000001"},
        {MOD, I(7), I(3), "1"},
        {MOD, I(-7), I(3), "2"},
        {MOD, I(7), I(-3), "-2"},
        {MOD, F(-7.5), I(2), "0.5"},
        {MOD, F(7.5), I(-2), "-0.5"},
        {MOD, I(6), F(-3.0), "-0.0"},
        {MOD, I(MIN), I(-1), "0"},
        {MOD, Big("-100000000000000000001"), I(10), "9"},
        {POW, I(0), I(0), "1"},
        {POW, I(2), I(10), "1024"},
        {POW, I(-3), I(3), "-27"},
        {POW, I(2), I(100), "1267650600228229401496703205376"},
        {POW, I(2), I(-1), "0.5"},
        {POW, F(4.0), F(0.5), "2.0"},
        {POW, I(-1), Big("100000000000000000001"), "-1"},
        {POW, B(true), I(5), "1"},
        {POW, F(-8.0), I(3), "-512.0"},
    };
    // Each failure prints the operands and the operator, because the table row alone is not named.
    for (const auto& c : cases)
        EXPECT_EQ(shown(c.op.fn(c.a, c.b)), c.expected)
            << c.a.text() << " " << c.op.name << " " << c.b.text();
}

// Failures come back as results carrying a message. The last five cases are size limits: 2 ** 4096
// would need 4097 bits, one more than allowed, and a 2001-bit integer cannot be turned into a
// double to meet a fraction.
TEST(NumberArithmetic, FailuresComeBackAsMessages)
{
    const struct {
        std::function<NumberResult(const Number&, const Number&)> fn;
        Number a, b;
        const char* message;
    } cases[] = {
        {true_div, I(1), I(0), "division by zero"},
        {true_div, F(1.0), F(0.0), "division by zero"},
        {true_div, I(1), B(false), "division by zero"},
        {floor_div, I(1), I(0), "division by zero"},
        {floor_div, F(1.0), I(0), "division by zero"},
        {mod, I(1), I(0), "modulo by zero"},
        {mod, F(1.5), F(0.0), "modulo by zero"},
        {power, I(0), I(-1), "0 cannot be raised to a negative power"},
        {power, F(-8.0), F(1.0 / 3), "a negative number cannot be raised to a fractional power"},
        {power, F(10.0), I(400), "fraction result too large"},
        {power, I(9), Big("387420489"), "integer too large"},
        {power, I(2), I(4096), "integer too large"},
        {add, from_bigint(BigInt(1) << 2000), F(1.0), "integer too large to convert to a fraction"},
        {true_div, from_bigint(BigInt(1) << 2000), I(3), "integer division result too large for a fraction"},
        {mul, from_bigint(BigInt(1) << 3000), from_bigint(BigInt(1) << 3000), "integer too large"},
    };
    for (const auto& c : cases) {
        const auto r = c.fn(c.a, c.b);
        ASSERT_FALSE(r.ok()) << c.a.text() << ", " << c.b.text();
        EXPECT_EQ(r.error(), c.message);
    }
}

// 2^4095 takes exactly 4096 bits, so it is allowed and exact. Adding it to itself gives 2^4096,
// 4097 bits, which fails, while subtracting gives 0 and succeeds.
TEST(NumberArithmetic, IntegersUpToTheLimitAreExact)
{
    // 2^4095 has 4096 bits: the widest integer allowed.
    const auto r = power(I(2), I(4095));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(as_bigint(*r), BigInt(1) << 4095);
    EXPECT_FALSE(add(*r, *r).ok());
    EXPECT_EQ(shown(sub(*r, *r)), "0");
}

// Negating INT64_MIN cannot stay in int64, so it becomes a wide integer. unary_plus returns a
// Number directly rather than a result.
TEST(NumberArithmetic, NegationAndUnaryPlusTurnTruthIntoIntegers)
{
    EXPECT_EQ(shown(negate(B(true))), "-1");
    EXPECT_EQ(shown(negate(I(std::numeric_limits<std::int64_t>::min()))), "9223372036854775808");
    EXPECT_EQ(shown(negate(F(0.0))), "-0.0");
    EXPECT_EQ(unary_plus(B(true)).text(), "1");
    EXPECT_EQ(unary_plus(F(2.5)).text(), "2.5");
}

// Integers are compared with doubles by exact value rather than by first converting to double.
// 2^53 + 1 is greater than 9007199254740992.0 although it would convert to that double. 1e20 is
// exactly 100000000000000000000 as a double, so one more or one less decides the order. NaN gives
// unordered.
TEST(NumberCompare, IntegersAndFractionsCompareByExactValue)
{
    const auto eq = std::partial_ordering::equivalent, lt = std::partial_ordering::less,
               gt = std::partial_ordering::greater, un = std::partial_ordering::unordered;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        Number a, b;
        std::partial_ordering expected;
    } cases[] = {
        {I(2), F(2.0), eq},
        {B(true), I(1), eq},
        {B(true), F(1.0), eq},
        {I(2), F(2.5), lt},
        {F(-2.5), I(-2), lt},
        // 2^53 + 1 is not representable: the nearest double is below it.
        {I((std::int64_t{1} << 53) + 1), F(9007199254740992.0), gt},
        {Big("100000000000000000001"), F(1e20), gt},
        {Big("99999999999999999999"), F(1e20), lt},
        {Big("-100000000000000000000"), F(-1e20), eq},
        {I(std::numeric_limits<std::int64_t>::max()), F(9223372036854775808.0), lt},
        {from_bigint(BigInt(1) << 2000), F(inf), lt},
        {from_bigint(BigInt(1) << 2000), F(1e300), gt},
        {I(0), F(nan), un},
        {F(nan), F(nan), un},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.expected) << c.a.text() << " vs " << c.b.text();
        // Each "less" case is also checked with the arguments swapped, so an ordering that holds
        // in only one direction is caught.
        if (c.expected == lt) {
            EXPECT_EQ(compare(c.b, c.a), gt) << c.b.text() << " vs " << c.a.text();
        }
    }
    // Equality also treats True as the integer 1.
    EXPECT_TRUE(I(1) == B(true));
    EXPECT_FALSE(I(2) == B(true));
}

// Random integers of 1 to 17 64-bit limbs, shifted right by 0 to 63 bits and negated at random,
// must convert to the same double that strtod gives for their decimal text; the fixed seed 7 makes
// every run use the same values.
TEST(NumberConvert, BigIntegersBecomeTheNearestDouble)
{
    // Against the C library's correctly rounded reading of the same digits.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        BigInt v = 0;
        const int limbs = 1 + static_cast<int>(rng() % 17);
        for (int k = 0; k < limbs; ++k)
            v = (v << 64) + BigInt(rng());
        v >>= static_cast<unsigned>(rng() % 64);
        if (rng() % 2)
            v = -v;
        const Number n = from_bigint(v);
        EXPECT_EQ(n.as_double(), std::strtod(v.str().c_str(), nullptr)) << v;
    }
    // A tie between two doubles goes to the even one.
    EXPECT_EQ(from_bigint((BigInt(1) << 53) + 1).as_double(), 9007199254740992.0);
    // 2^53 + 3 lies halfway between 2^53 + 2 (odd last mantissa bit) and 2^53 + 4 (even), so it
    // goes to 9007199254740996; likewise 2^53 + 1 goes to 2^53.
    EXPECT_EQ(from_bigint((BigInt(1) << 53) + 3).as_double(), 9007199254740996.0);
}

}  // namespace
