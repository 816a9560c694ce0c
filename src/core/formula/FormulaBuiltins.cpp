/*
 * Implements the formula language's six built-in functions over Number. call_builtin checks each
 * function's argument count and dispatches to helpers. Failures such as NaN, infinity or an
 * oversized result come back as NumberResult errors. Rounding works on exact values: integers
 * through BigInt floor division, and fractions by expanding the double's binary value into an
 * exact decimal integer, so ties go to even on the true value.
 */
#include "formula/FormulaBuiltins.h"
#include "formula/NumberDetail.h"
#include "util/FloatText.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zarn {

namespace {

// Index i is enumerator i of Builtin; builtin_named and builtin_name both depend on this order.
constexpr std::array<std::string_view, 6> NAMES = {"abs", "int", "float", "round", "max", "min"};

NumberResult arity_error(Builtin b, std::string_view expected, std::size_t got)
{
    // For example: "abs() takes exactly one argument (2 given)".
    return NumberResult::failure(std::string(builtin_name(b)) + "() takes " + std::string(expected) + " ("
        + std::to_string(got) + " given)");
}

NumberResult fraction_to_integer(double d)
{
    if (std::isnan(d))
        return NumberResult::failure("cannot convert NaN to an integer");
    if (std::isinf(d))
        return NumberResult::failure("cannot convert infinity to an integer");
    // Callers pass values already made integral, so finite values convert exactly.
    return from_bigint(detail::integral_double_to_bigint(d));
}

NumberResult absolute(const Number& x)
{
    if (x.is_fraction())
        return Number::fraction(std::fabs(x.as_double()));
    if (compare(x, Number::integer(std::int64_t{0})) == std::partial_ordering::less)
        return negate(x);
    return unary_plus(x);
}

NumberResult to_integer(const Number& x)
{
    // Truncation is toward zero, so int(-2.7) is -2.
    if (x.is_fraction())
        return fraction_to_integer(std::trunc(x.as_double()));
    return unary_plus(x);
}

NumberResult to_fraction(const Number& x)
{
    auto d = to_fraction_value(x);
    if (!d.ok())
        return NumberResult::failure(d.error());
    return Number::fraction(*d);
}

// First of the arguments that no later one beats (strictly), as the language's max
// and min keep the first of equal values.
NumberResult extreme(Builtin b, std::span<const Number> args)
{
    if (args.size() < 2)
        return NumberResult::failure(std::string(builtin_name(b)) + "() expected at least 2 arguments, got "
            + std::to_string(args.size()));
    // A pair that compares neither greater nor less never moves best.
    const auto want = b == Builtin::Max ? std::partial_ordering::greater : std::partial_ordering::less;
    std::size_t best = 0;
    for (std::size_t i = 1; i < args.size(); ++i)
        if (compare(args[i], args[best]) == want)
            best = i;
    return args[best];
}

// Integer rounded to a multiple of 10^-n (n < 0), ties to the even multiple.
NumberResult round_integer(const BigInt& x, const BigInt& n)
{
    if (n.sign() >= 0)
        return from_bigint(x);
    // 10^k above twice |x| rounds everything to 0; cap k before building the power.
    const long limit = detail::bit_length(x) / 3 + 2;
    if (n < -limit)
        return Number::integer(std::int64_t{0});
    // Here |n| <= limit, so the value fits in a long.
    const auto k = static_cast<unsigned>(-n.convert_to<long>());
    const BigInt p = boost::multiprecision::pow(BigInt(10), k);
    BigInt q, r;
    boost::multiprecision::divide_qr(x, p, q, r);
    // divide_qr truncates toward zero; this step turns it into floor division with r in [0, p).
    // For example, -15 / 10 gives q=-1, r=-5, which becomes q=-2, r=5, so round(-15, -1) is -20.
    if (!r.is_zero() && ((r.sign() < 0) != (p.sign() < 0))) {
        q -= 1;
        r += p;
    }
    const BigInt twice = r * 2;
    // Ties keep the even quotient: 25 with p=10 stays 20, and 35 becomes 40.
    if (twice > p || (twice == p && bit_test(q, 0)))
        q += 1;
    return from_bigint(BigInt(q * p));
}

// Double rounded to n decimal places on its exact binary value, ties to even; the
// decimal result is read back correctly rounded.
NumberResult round_fraction(double x, const BigInt& n)
{
    // Zero, NaN and infinity come back unchanged, and zero keeps its sign.
    if (!std::isfinite(x) || x == 0.0)
        return Number::fraction(x);
    if (n > 400)  // beyond any digit a double carries
        return Number::fraction(x);
    // The result is a zero with the sign of x.
    if (n < -400)
        return Number::fraction(std::copysign(0.0, x));
    const long nd = n.convert_to<long>();
    // |x| = m * 2^e exactly, so |x| = M / 10^k with M = m * 5^k when e = -k < 0.
    int exp = 0;
    const double frac = std::frexp(std::fabs(x), &exp);
    // frexp gives frac in [0.5, 1), so m is the 53-bit integer significand. For example, 0.5 gives
    // m = 2^52 and e = -53.
    const auto m = static_cast<std::int64_t>(std::ldexp(frac, 53));
    const long e = exp - 53;
    BigInt M = m;
    long k = 0;
    if (e >= 0)
        M <<= static_cast<unsigned>(e);
    else {
        k = -e;
        // m / 2^k equals m*5^k / 10^k, so M is an exact integer numerator.
        M *= boost::multiprecision::pow(BigInt(5), static_cast<unsigned>(k));
    }
    if (nd >= k)  // already exact to that many places
        return Number::fraction(x);
    // A negative nd works here too, since then k - nd > k.
    const BigInt p = boost::multiprecision::pow(BigInt(10), static_cast<unsigned>(k - nd));
    BigInt q, r;
    boost::multiprecision::divide_qr(M, p, q, r);
    const BigInt twice = r * 2;
    if (twice > p || (twice == p && bit_test(q, 0)))
        q += 1;
    // For example, q=25 with nd=1 gives the text "25e-1".
    const std::string decimal = q.str() + "e" + std::to_string(-nd);
    const double result = float_from_text(decimal);
    if (std::isinf(result))
        return NumberResult::failure("rounded value too large to represent");
    // M was built from |x|, so the sign is restored here, including a negative zero.
    return Number::fraction(std::copysign(result, x));
}

}  // namespace

std::optional<Builtin> builtin_named(std::string_view name)
{
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == name)
            return static_cast<Builtin>(i);
    return std::nullopt;
}

std::string_view builtin_name(Builtin b)
{
    return NAMES[static_cast<std::size_t>(b)];
}

NumberResult round_number(const Number& x)
{
    if (!x.is_fraction())
        return unary_plus(x);
    const double d = x.as_double();
    // NaN and infinity turn into the conversion errors of fraction_to_integer.
    if (!std::isfinite(d))
        return fraction_to_integer(d);
    // Example traces: 2.5 gives r=2 and diff 0.5, and 2 is even, so the result is 2. 3.5 gives 4.
    // -0.5 gives r=-1, which is odd, so the result is 0.
    double r = std::floor(d);
    const double diff = d - r;  // exact
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    return fraction_to_integer(r);
}

NumberResult round_number(const Number& x, const Number& ndigits)
{
    // Integers and truth values are both accepted as the digit count.
    if (ndigits.is_fraction())
        return NumberResult::failure("round() needs a whole number of digits");
    const BigInt n = as_bigint(ndigits);
    if (x.is_fraction())
        return round_fraction(x.as_double(), n);
    return round_integer(as_bigint(x), n);
}

NumberResult call_builtin(Builtin b, std::span<const Number> args)
{
    switch (b) {
    case Builtin::Abs:
        if (args.size() != 1)
            return arity_error(b, "exactly one argument", args.size());
        return absolute(args[0]);
    case Builtin::Int:
        // int() with no arguments is 0, and float() with no arguments is 0.0.
        if (args.empty())
            return Number::integer(std::int64_t{0});
        if (args.size() != 1)
            return arity_error(b, "at most one argument", args.size());
        return to_integer(args[0]);
    case Builtin::Float:
        if (args.empty())
            return Number::fraction(0.0);
        if (args.size() != 1)
            return arity_error(b, "at most one argument", args.size());
        return to_fraction(args[0]);
    case Builtin::Round:
        if (args.size() == 1)
            return round_number(args[0]);
        if (args.size() == 2)
            return round_number(args[0], args[1]);
        return arity_error(b, "one or two arguments", args.size());
    case Builtin::Max:
    case Builtin::Min: return extreme(b, args);
    }
    // Reached only for a value outside the six enumerators.
    return NumberResult::failure("unknown function");
}

}  // namespace zarn
