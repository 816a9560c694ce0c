// Evaluation of compiled formulas: the documented examples, the operator and
// function rules as a formula sees them, the body form, evaluation failures as
// values, and agreement of the 64-bit integer path with the general one.

#include "formula/Formula.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

using namespace zarn;

// Counts allocations, so that the integer path can be shown to make none.
static long g_allocations = 0;

// Replaces the global allocation function for the whole test binary, so every use of new bumps
// g_allocations. A zero-byte request asks malloc for one byte, so an empty allocation never looks
// like a failed one. A real failure throws bad_alloc.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Memory from the replaced new comes from malloc, so both delete forms hand it back to free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Short builders for the three kinds of Number the case tables use: whole numbers, fractions and
// truth values.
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

// Compiles text as a stat or an attribute formula and reduces every outcome to one string:
// "rejected: " plus the compile error, "error: " plus the evaluation error, or the result's text
// form. This lets each table compare all three outcomes with a single EXPECT_EQ.
std::string run(FormulaKind kind, const std::string& text, std::vector<Number> args)
{
    const auto f =
        kind == FormulaKind::Stat ? _compile_stat_formula("K", text) : _compile_attr_formula("K", text);
    if (!f.ok())
        return "rejected: " + f.error();
    const auto r = (*f)->evaluate(args);
    return r.ok() ? r->text() : "error: " + r.error();
}

// Runs a stat formula with v as its only argument.
std::string stat(const std::string& text, Number v)
{
    return run(FormulaKind::Stat, text, {v});
}

// Piecewise cost. For v up to 3 it gives 2v, above that 6 + 3(v - 3). So v = 2 gives 4 and v = 5
// gives 6 + 2 * 3 = 12, the figures the documented examples and the allocation test expect.
const char* const THREE_LINE_BODY = "if v <= 3:\n    return v * 2\nreturn 6 + (v - 3) * 3";

// Attribute formulas take base_cost and level in argument order, so "base_cost * (level +\n 1)"
// with 2 and 3 gives 2 * 4 = 8. Integer division floors and the remainder takes the divisor's
// sign: -1 // 3 is -1 and -1 % 3 is 2. round(v / 2) rounds halves to even, so 5 gives round(2.5) =
// 2 while 7 gives round(3.5) = 4.
TEST(FormulaEval, DocumentedExamples)
{
    const struct {
        FormulaKind kind;
        const char* text;
        std::vector<Number> args;
        const char* expected;
    } cases[] = {
        {FormulaKind::Stat, "v * 2", {I(4)}, "8"},
        {FormulaKind::Attribute, "base_cost * level", {I(3), I(2)}, "6"},
        {FormulaKind::Stat, "v / 2", {I(4)}, "2.0"},
        {FormulaKind::Stat, "round(v / 2)", {I(5)}, "2"},
        {FormulaKind::Stat, "round(v / 2)", {I(7)}, "4"},
        {FormulaKind::Stat, "v // 3", {I(-1)}, "-1"},
        {FormulaKind::Stat, "v % 3", {I(-1)}, "2"},
        {FormulaKind::Stat, "max(1, v - 2)", {I(1)}, "1"},
        {FormulaKind::Stat, "v > 3", {I(5)}, "True"},
        {FormulaKind::Stat, "(v > 3) + 1", {I(5)}, "2"},
        {FormulaKind::Stat, THREE_LINE_BODY, {I(2)}, "4"},
        {FormulaKind::Stat, THREE_LINE_BODY, {I(5)}, "12"},
        {FormulaKind::Attribute, "base_cost * (level +\n 1)", {I(2), I(3)}, "8"},
        {FormulaKind::Stat, "v * 2 # doubled", {I(4)}, "8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.kind, c.text, c.args), c.expected) << c.text;
}

// ** groups right to left and binds tighter than unary minus. So 2 ** 3 ** 2 is 2 ** 9 = 512, and
// -2 ** 2 is -(2 ** 2) = -4. Comparisons chain, so 1 < v <= 3 means 1 < v and v <= 3. and/or
// return one of their operands without converting it to a truth value, and they never evaluate the
// skipped side. That is why "v and 1 / v" with v = 0 gives 0 rather than a division error.
TEST(FormulaEval, OperatorRules)
{
    // v is 0 wherever the formula ignores it. Whole-number results grow past 64 bits instead of
    // wrapping: INT64_MIN - 1 prints -9223372036854775809, and 3000000000 cubed prints all 28
    // digits.
    const struct {
        const char* text;
        Number v;
        const char* expected;
    } cases[] = {
        // precedence and grouping
        {"2 ** 3 ** 2", I(0), "512"},
        {"-2 ** 2", I(0), "-4"},
        {"2 ** -1", I(0), "0.5"},
        {"-v ** 2", I(3), "-9"},
        {"(-v) ** 2", I(3), "9"},
        {"2 * 3 + 4 * 5 - 6 / 3", I(0), "24.0"},
        {"10 - 4 - 3", I(0), "3"},
        {"100 // 7 // 2", I(0), "7"},
        {"2 * v % 5", I(4), "3"},
        {"not v == 3", I(3), "False"},
        {"not v + 1", I(-1), "True"},
        {"1 if v else 2 if v - 1 else 3", I(1), "1"},
        {"1 if v else 2 if v - 1 else 3", I(0), "2"},
        {"v or 2 and 0", I(0), "0"},
        // chained comparisons
        {"1 < v <= 3", I(3), "True"},
        {"1 < v <= 3", I(4), "False"},
        {"3 > v < 5", I(1), "True"},
        {"v == 2.0 == True + 1", I(2), "True"},
        {"0.1 + 0.2 == 0.3", I(0), "False"},
        {"9007199254740993 > 9007199254740992.0", I(0), "True"},
        // and/or give an operand and skip the rest
        {"v and 5", I(0), "0"},
        {"v and 5", I(3), "5"},
        {"v or 5", I(0), "5"},
        {"v or 5", I(3), "3"},
        {"0.0 or False", I(0), "False"},
        {"v == 0 or 1 / v", I(0), "True"},
        {"v and 1 / v", I(0), "0"},
        {"1 if v else 1 / v", I(2), "1"},
        {"1 / v if v else -1", I(0), "-1"},
        // truth values count as 1 and 0
        {"True + True", I(0), "2"},
        {"True * 2.5", I(0), "2.5"},
        {"-True", I(0), "-1"},
        {"+False", I(0), "0"},
        {"not 0.0", I(0), "True"},
        {"v", B(true), "True"},
        {"v * 3", B(true), "3"},
        // result kinds
        {"v + 0.0", I(2), "2.0"},
        {"4 / 2", I(0), "2.0"},
        {"7.5 // 2", I(0), "3.0"},
        {"-7.5 % 2", I(0), "0.5"},
        {"7 % -3", I(0), "-2"},
        {"2 ** 0.5 * 2 ** 0.5", I(0), "2.0000000000000004"},
        {"0 ** 0", I(0), "1"},
        {"v ** 64", I(2), "18446744073709551616"},
        {"v * v * v", I(3000000000), "27000000000000000000000000000"},
        {"v - 1", I(std::numeric_limits<std::int64_t>::min()), "-9223372036854775809"},
        {"v // -1", I(std::numeric_limits<std::int64_t>::min()), "9223372036854775808"},
        // literal forms
        {"0x10 + 0o17 + 0b101 + 1_000", I(0), "1036"},
        {"1e3 + .5", I(0), "1000.5"},
        {"1e16", I(0), "1e+16"},
        {"0.00001", I(0), "1e-05"},
        {"1e400", I(0), "inf"},
    };
    // The failure message shows the formula and v's text form, so a failing row can be found among
    // the cases.
    for (const auto& c : cases)
        EXPECT_EQ(stat(c.text, c.v), c.expected) << c.text << " with v = " << c.v.text();
}

// round with one argument rounds halves to even and gives a whole number: 2.5 gives 2, 3.5 gives
// 4, -2.5 gives -2. With a digits argument the result stays a fraction, so round(2.5, 0) gives
// 2.0. round(2.675, 2) gives 2.67 because the stored double lies just below 2.675. max and min
// return the first of several equal arguments unchanged: max(1.0, 1) gives 1.0, and min(True, 1)
// gives True.
TEST(FormulaEval, FunctionRules)
{
    // Whole numbers rounded to negative digits also round halves to even: 25 gives 20, 35 gives
    // 40, -25 gives -20. A digit count far beyond the value's length, such as -100, gives 0.
    const struct {
        const char* text;
        Number v;
        const char* expected;
    } cases[] = {
        {"abs(v)", I(-3), "3"},
        {"abs(v)", F(-2.5), "2.5"},
        {"abs(v)", B(true), "1"},
        {"abs(v)", I(std::numeric_limits<std::int64_t>::min()), "9223372036854775808"},
        {"int(v)", F(-2.7), "-2"},
        {"int(v)", F(2.7), "2"},
        {"int(v)", B(true), "1"},
        {"int(v)", F(1e20), "100000000000000000000"},
        {"int()", I(0), "0"},
        {"float(v)", I(3), "3.0"},
        {"float(v)", B(false), "0.0"},
        {"round(v)", F(2.5), "2"},
        {"round(v)", F(3.5), "4"},
        {"round(v)", F(-2.5), "-2"},
        {"round(v)", F(-0.4), "0"},
        {"round(v)", F(2.5000000000000004), "3"},
        {"round(v)", I(7), "7"},
        {"round(v)", B(true), "1"},
        {"round(v, 2)", F(2.675), "2.67"},
        {"round(v, 1)", F(0.25), "0.2"},
        {"round(v, 1)", F(0.35), "0.3"},
        {"round(v, 0)", F(2.5), "2.0"},
        {"round(v, 0)", F(-0.4), "-0.0"},
        {"round(v, -1)", F(25.0), "20.0"},
        {"round(v, -2)", F(1234.5), "1200.0"},
        {"round(v, 3)", F(1e-10), "0.0"},
        {"round(v, 400)", F(0.1), "0.1"},
        {"round(v, -1)", I(25), "20"},
        {"round(v, -1)", I(35), "40"},
        {"round(v, -1)", I(-25), "-20"},
        {"round(v, -1)", I(-26), "-30"},
        {"round(v, 2)", I(25), "25"},
        {"round(v, -100)", I(25), "0"},
        {"round(v, None)", F(2.5), "2"},
        {"max(v, 2)", I(1), "2"},
        {"max(1, v, 3, 2)", I(0), "3"},
        {"max(v, 1.0)", I(1), "1"},
        {"max(1.0, v)", I(1), "1.0"},
        {"min(v, 1)", B(true), "True"},
        {"min(1, v)", B(true), "1"},
        {"min(v, 2.5)", I(3), "2.5"},
        {"max(v, 2 ** 70)", I(1), "1180591620717411303424"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stat(c.text, c.v), c.expected) << c.text << " with v = " << c.v.text();
}

// A text of statements runs as a function body. Blocks may use any indentation width or a tab,
// blank and comment lines are skipped, and a trailing backslash or an open bracket joins lines. An
// if whose taken branch does not return falls through to the statements after it. A bare
// expression statement is evaluated and dropped, so "pass; v * 100\nreturn v" gives v.
TEST(FormulaEval, BodyForm)
{
    const struct {
        const char* text;
        Number v;
        const char* expected;
    } cases[] = {
        {"if v < 0:\n    return 0\nelif v < 10:\n    return 1\nelse:\n    return 2", I(-5), "0"},
        {"if v < 0:\n    return 0\nelif v < 10:\n    return 1\nelse:\n    return 2", I(5), "1"},
        {"if v < 0:\n    return 0\nelif v < 10:\n    return 1\nelse:\n    return 2", I(50), "2"},
        {"if v > 1: return 10\nreturn 20", I(2), "10"},
        {"pass; v * 100\nreturn v", I(3), "3"},
        {"pass; v * 100; return v", I(3),
            "rejected: Formula 'K': syntax error \u2014 invalid syntax (line 1, col 1)"},
        {"# cost table\nif v:\n\n    # nested\n    if v > 5:\n        return v\n    pass\nreturn -1", I(9),
            "9"},
        {"if v:\n    pass\nreturn -1", I(9), "-1"},
        {"if v:\n\treturn 1\nreturn 2", I(1), "1"},
        {"return v +\\\n    1", I(1), "2"},
        {"return (v\n   + 2)", I(1), "3"},
        {"if v:\n  return 1\nelse:\n        return 2", I(0), "2"},
        {"if v: return v / 2\nreturn 0", I(3), "1.5"},
        {"if v > 3: return True\nreturn False", I(4), "True"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stat(c.text, c.v), c.expected) << c.text;
}

// Each case compiles but fails when run. The whole "error: " string is compared, so a case
// rejected at compile time also fails the test. Under right-to-left grouping, 9 ** 9 ** 9 is 9 **
// 387420489, which the size limit refuses.
TEST(FormulaEval, FailuresAreValues)
{
    const struct {
        const char* text;
        Number v;
        const char* message;
    } cases[] = {
        {"1 / v", I(0), "division by zero"},
        {"1 // v", I(0), "division by zero"},
        {"1 % v", F(0.0), "modulo by zero"},
        {"v ** -1", I(0), "0 cannot be raised to a negative power"},
        {"v ** 0.5", F(-4.0), "a negative number cannot be raised to a fractional power"},
        {"max(v)", I(1), "max() expected at least 2 arguments, got 1"},
        {"min()", I(1), "min() expected at least 2 arguments, got 0"},
        {"abs(v, 1)", I(1), "abs() takes exactly one argument (2 given)"},
        {"abs()", I(1), "abs() takes exactly one argument (0 given)"},
        {"int(v, 10)", I(1), "int() takes at most one argument (2 given)"},
        {"round(v, 1, 2)", I(1), "round() takes one or two arguments (3 given)"},
        {"round(v, 1.5)", I(1), "round() needs a whole number of digits"},
        {"int(v)", F(std::numeric_limits<double>::infinity()), "cannot convert infinity to an integer"},
        {"round(v)", F(std::numeric_limits<double>::quiet_NaN()), "cannot convert NaN to an integer"},
        {"round(v, -308)", F(1.7e308), "rounded value too large to represent"},
        {"max", I(1), "'max' is a function and needs a call"},
        {"v + round", I(1), "'round' is a function and needs a call"},
        {"None", I(1), "None is not a number"},
        {"v + 'a'", I(1), "text is not a number"},
        {"1j", I(1), "imaginary numbers are not supported"},
        {"9 ** 9 ** 9", I(1), "integer too large"},
        {"v ** v ** v", I(9), "integer too large"},
        {"float(2 ** 2000)", I(0), "integer too large to convert to a fraction"},
        {"10.0 ** v", I(400), "fraction result too large"},
        {"if v:\n    return 1", I(0), "formula ended without return"},
        {"(v +\n 1)", I(0), "formula ended without return"},
        {"if v > 3:\n    return\nreturn 1", I(5), "formula returned no number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stat(c.text, c.v), std::string("error: ") + c.message) << c.text;
}

// Each text would need an enormous integer. For example, 99 ** (99 ** 99), or a product near 2 **
// 8000 that is past the size limit. A result of "0" also passes, because rounding 2 ** 4000 to
// -(10 ** 100) digits can be 0, as round(25, -100) is in the function rules.
TEST(FormulaEval, HostileFormulasFailFast)
{
    // The timer starts before the loop, so the bound covers all four formulas together.
    const auto start = std::chrono::steady_clock::now();
    for (const char* text : {"9 ** 9 ** 9 ** 9", "v ** (v ** v)", "(v * 2 ** 4000) * (v * 2 ** 4000)",
             "round(2 ** 4000, -(10 ** 100))"}) {
        const auto out = stat(text, I(99));
        EXPECT_TRUE(out.starts_with("error: ") || out == "0") << text << " gave " << out;
    }
    // A sanity bound, far above the microseconds this takes, against an accidental
    // computation of a huge power.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// The integer path handles 64-bit values only; the general path takes over on
// overflow, fractions or truth values. Both must agree.
TEST(FormulaEval, IntegerPathAgreesWithGeneralPath)
{
    // The formulas use powers, floor division, the functions, conditionals, and/or and the body
    // form, so every operation the integer path handles meets values at which it overflows.
    const char* formulas[] = {
        "v * 2",
        "v * v * v - v",
        "-v ** 3",
        "v // 7 + v % 7",
        "abs(v) + max(v, -v, 3) - min(0, v)",
        "v if v > 0 else -v",
        "(v > 2 and v) or 1",
        THREE_LINE_BODY,
        "int(v) + round(v)",
        "v ** 2 // (v or 1)",
    };
    const std::int64_t BIG = std::int64_t{1} << 40;
    // 3037000499 squared is 9223372030926249001, still within int64, while 3037000500 squared
    // passes INT64_MAX. BIG cubed is 2 ** 120. Together with the two extremes, these values force
    // the integer path to hand over at each overflow point.
    const std::int64_t values[] = {0, 1, -1, 2, 3, 4, 5, -7, 1000, BIG, -BIG, 3037000499, 3037000500,
        std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (const char* text : formulas) {
        const std::string t = text;
        // The same formula with a branch that is never taken but returns a fraction:
        // the integer path refuses it, so it always runs on the general path.
        const std::string general_text = t.find('\n') != std::string::npos ? "if False:\n    return 0.5\n" + t
                                                                           : "(" + t + ") if True else 0.5";
        // The plain text may take the integer path. general_text always takes the general path, so
        // every difference between them comes from the integer path.
        const auto fast = _compile_stat_formula("K", t);
        const auto general = _compile_stat_formula("K", general_text);
        ASSERT_TRUE(fast.ok() && general.ok()) << text;
        for (const auto v : values) {
            const auto a = (*fast)->evaluate_stat(I(v));
            const auto b = (*general)->evaluate_stat(I(v));
            // Both paths must fail on the same values. When both succeed, their texts must match
            // exactly, so a whole number against a fraction, such as 2 against 2.0, also counts as
            // disagreement.
            ASSERT_EQ(a.ok(), b.ok()) << text << " with " << v;
            if (a.ok()) {
                EXPECT_EQ(a->text(), b->text()) << text << " with " << v;
            }
        }
    }
}

TEST(FormulaEval, IntegerPathAgreesWithGeneralPathForTwoParameters)
{
    const char* formulas[] = {
        "base_cost * level",
        "level * base_cost - level // 2",
        "max(base_cost, level) ** 2 % 7",
        "level if base_cost > level else base_cost * level",
        "base_cost - level",
        "base_cost // level",
    };
    // Six values give 36 argument pairs per formula. Zero as level makes base_cost // level fail,
    // and the two paths must fail on it together.
    const std::int64_t values[] = {0, 1, -3, 7, 3037000500, std::numeric_limits<std::int64_t>::min()};
    for (const char* text : formulas) {
        const auto fast = _compile_attr_formula("K", text);
        const auto general = _compile_attr_formula("K", std::string("(") + text + ") if True else 0.5");
        ASSERT_TRUE(fast.ok() && general.ok()) << text;
        for (const auto a : values)
            for (const auto b : values) {
                const auto x = (*fast)->evaluate_attr(I(a), I(b));
                const auto y = (*general)->evaluate_attr(I(a), I(b));
                ASSERT_EQ(x.ok(), y.ok()) << text << " with " << a << ", " << b;
                if (x.ok()) {
                    EXPECT_EQ(x->text(), y->text()) << text << " with " << a << ", " << b;
                }
            }
    }
}

TEST(FormulaEval, IntegerPathDoesNotAllocate)
{
    const long at_start = g_allocations;
    const auto body = _compile_stat_formula("K", THREE_LINE_BODY);
    const auto attr = _compile_attr_formula("K", "base_cost * level");
    ASSERT_TRUE(body.ok() && attr.ok());
    ASSERT_GT(g_allocations, at_start);  // the counter is live: compiling allocates
    const Number two = I(2), five = I(5), three = I(3);
    long sum = 0;
    // The count starts after the Number arguments are built, so only the 200 evaluations are
    // measured.
    const long before = g_allocations;
    for (int i = 0; i < 100; ++i) {
        // Odd i passes two and even i passes five, 50 times each. The body gives 4 for 2 and 12
        // for 5, and the attribute formula gives 3 * 2 = 6 every time. That sums to 100 * 6 + 50 *
        // 4 + 50 * 12 = 1400.
        sum += (*body)->evaluate_stat(i % 2 ? two : five)->as_int64();
        sum += (*attr)->evaluate_attr(three, two)->as_int64();
    }
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_EQ(sum, 100 * 6 + 50 * 4 + 50 * 12);
}

TEST(FormulaEval, WrongArgumentCountIsAnError)
{
    const auto f = _compile_attr_formula("K", "base_cost * level");
    ASSERT_TRUE(f.ok());
    // Calling a two-argument formula with one argument gives a failed result, not a crash. The
    // correct call still works afterwards, and the key and kind are the ones given at compile
    // time.
    EXPECT_FALSE((*f)->evaluate_stat(I(1)).ok());
    EXPECT_EQ((*f)->evaluate_attr(I(3), I(2))->text(), "6");
    EXPECT_EQ((*f)->key(), "K");
    EXPECT_EQ((*f)->kind(), FormulaKind::Attribute);
}

}  // namespace
