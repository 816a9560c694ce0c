/*
 * Implements the formula number, a variant of a 64-bit integer, a boxed big integer, a double and
 * a truth value, with exact conversions and comparisons between these forms. The detail helpers
 * turn big integers into doubles with round-half-to-even and integral doubles back into big
 * integers. from_bigint picks the int64 form whenever the value fits. compare orders any two
 * numbers by exact value, using double comparison only when both sides are fractions; the
 * comparison operators rest on it, and to_fraction_value on as_double.
 */
#include "formula/Number.h"
#include "util/FloatText.h"
#include "formula/NumberDetail.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zarn {

namespace detail {

// Number of bits in |v|, with 0 for zero; e.g. 5 gives 3.
int bit_length(const BigInt& v)
{
    if (v.is_zero())
        return 0;
    return static_cast<int>(boost::multiprecision::msb(boost::multiprecision::abs(v))) + 1;
}

// Rounds magnitude * 2^exp2 to the nearest double, ties to even; sticky, when set, rounds an exact
// halfway remainder up, as dropped nonzero bits below magnitude would.
double scaled_to_double(const BigInt& magnitude, long exp2, bool sticky, bool negative)
{
    const double sign = negative ? -1.0 : 1.0;
    if (magnitude.is_zero())
        return sign * 0.0;
    const long n = bit_length(magnitude);
    const long e = n - 1 + exp2;  // the value lies in [2^e, 2^(e+1))
    if (e > 1023)
        return sign * std::numeric_limits<double>::infinity();
    // Subnormal results keep fewer significant bits.
    const long p = e < -1022 ? e + 1075 : 53;
    const long shift = n - p;
    if (shift <= 0)  // exact in p bits; callers pass sticky only with spare bits
        return sign
            * std::ldexp(static_cast<double>(magnitude.convert_to<std::uint64_t>()), static_cast<int>(exp2));
    // Here p is below -2, so the value is under a quarter of the smallest subnormal and rounds to
    // zero.
    if (shift > n + 2)  // far below the smallest subnormal
        return sign * 0.0;
    BigInt q = magnitude >> static_cast<unsigned>(shift);
    const BigInt rem = magnitude - (q << static_cast<unsigned>(shift));
    const BigInt half = BigInt(1) << static_cast<unsigned>(shift - 1);
    bool up = false;
    // E.g. magnitude 2^53 + 1 with exp2 0: shift 1, q 2^52, the remainder equals half and q is
    // even, so the result stays 2^53.
    if (rem > half)
        up = true;
    else if (rem == half)
        up = sticky || bit_test(q, 0);
    if (up)
        ++q;
    // Rounding up can carry q to 2^p, which still fits in 64 bits; ldexp places it by the
    // exponent.
    return sign
        * std::ldexp(static_cast<double>(q.convert_to<std::uint64_t>()), static_cast<int>(exp2 + shift));
}

double bigint_to_double(const BigInt& v)
{
    // Passes the magnitude and the sign apart, since scaled_to_double rounds a nonnegative
    // magnitude.
    if (v.sign() < 0)
        return scaled_to_double(-v, 0, false, true);
    return scaled_to_double(v, 0, false, false);
}

BigInt integral_double_to_bigint(double d)
{
    int exp = 0;
    const double m = std::frexp(d, &exp);  // d = m * 2^exp, 0.5 <= |m| < 1
    // Scaling m by 2^53 gives an exact integer of at most 53 bits; e.g. 6.0 has m 0.75 and exp 3,
    // so mant is 0.75 * 2^53 and the shift of -50 divides it back to 6.
    const auto mant = static_cast<std::int64_t>(std::ldexp(m, 53));
    BigInt r = mant;
    const int shift = exp - 53;
    if (shift >= 0)
        r <<= static_cast<unsigned>(shift);
    else
        r /= BigInt(1) << static_cast<unsigned>(-shift);  // exact: d has no fraction
    return r;
}

}  // namespace detail

Number from_bigint(const BigInt& v)
{
    // This function uses the boxed form only for values outside the int64 range.
    if (v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max())
        return detail::NumberAccess::make(v.convert_to<std::int64_t>());
    return detail::NumberAccess::make(
        BigIntHandle(std::make_shared<const detail::BigIntBox>(detail::BigIntBox{v})));
}

Number::Kind Number::kind() const
{
    // Storage order is 0 int64, 1 boxed BigInt, 2 double, 3 bool; both integer forms report
    // Integer.
    switch (_v.index()) {
    case 2: return Kind::Fraction;
    case 3: return Kind::Truth;
    default: return Kind::Integer;
    }
}

bool Number::fits_int64() const
{
    // A truth value counts as fitting, as 0 or 1.
    return _v.index() == 0 || _v.index() == 3;
}

std::int64_t Number::as_int64() const
{
    std::int64_t v = 0;
    detail::small_value(*this, v);
    return v;
}

BigInt as_bigint(const Number& n)
{
    const Number::Storage& v = n.storage();
    switch (v.index()) {
    case 0: return BigInt(std::get<0>(v));
    case 1: return detail::big_value(std::get<1>(v));
    case 3: return BigInt(std::get<3>(v) ? 1 : 0);
    default: {
        // Fractions truncate toward zero, e.g. -2.7 gives -2; infinities and NaN give 0.
        const double d = std::trunc(std::get<2>(v));
        return std::isfinite(d) ? detail::integral_double_to_bigint(d) : BigInt(0);
    }
    }
}

double Number::as_double() const
{
    switch (_v.index()) {
    case 0: return static_cast<double>(std::get<0>(_v));  // hardware rounds to nearest
    case 1: return detail::bigint_to_double(detail::big_value(std::get<1>(_v)));
    case 2: return std::get<2>(_v);
    default: return std::get<3>(_v) ? 1.0 : 0.0;
    }
}

bool Number::is_zero() const
{
    switch (_v.index()) {
    case 0: return std::get<0>(_v) == 0;
    case 1: return detail::big_value(std::get<1>(_v)).is_zero();
    case 2: return std::get<2>(_v) == 0.0;
    default: return !std::get<3>(_v);
    }
}

namespace {

// Formulas can reach the infinities and NaN, which the shared float text leaves to
// its callers.
std::string fraction_text(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d < 0 ? "-inf" : "inf";
    return shortest_float_text(d);
}

// Orders an integer against a finite double by exact value.
std::partial_ordering compare_int_double(const Number& i, double d)
{
    std::int64_t small = 0;
    // Integers within plus or minus 2^53 convert to double exactly, so the double comparison is
    // exact.
    if (detail::small_value(i, small) && small <= (std::int64_t{1} << 53)
        && small >= -(std::int64_t{1} << 53))
        return static_cast<double>(small) <=> d;
    // Otherwise compare against floor(d): an integer equal to the floor is still below d when d
    // has a fraction. E.g. 2^60 + 1 against 2^60.0 is greater here, while converting it to double
    // would make them equal.
    const double f = std::floor(d);
    const BigInt bi = as_bigint(i);
    const BigInt bf = detail::integral_double_to_bigint(f);
    if (bi < bf)
        return std::partial_ordering::less;
    if (bi > bf)
        return std::partial_ordering::greater;
    return d > f ? std::partial_ordering::less : std::partial_ordering::equivalent;
}

}  // namespace

std::string Number::text() const
{
    switch (_v.index()) {
    case 0: return std::to_string(std::get<0>(_v));
    case 1: return detail::big_value(std::get<1>(_v)).str();
    case 2: return fraction_text(std::get<2>(_v));
    default: return std::get<3>(_v) ? "True" : "False";
    }
}

std::partial_ordering compare(const Number& a, const Number& b)
{
    std::int64_t x = 0, y = 0;
    // Both sides are int64 or truth values, compared directly.
    if (detail::small_value(a, x) && detail::small_value(b, y))
        return x <=> y;
    const bool af = a.is_fraction(), bf = b.is_fraction();
    // Two fractions use IEEE ordering, so NaN is unordered with everything.
    if (af && bf)
        return a.as_double() <=> b.as_double();
    if (af || bf) {
        const double d = af ? a.as_double() : b.as_double();
        const Number& i = af ? b : a;
        std::partial_ordering r = std::partial_ordering::unordered;
        if (std::isnan(d))
            return r;
        // An infinity lies beyond every integer: +inf makes the integer less.
        if (std::isinf(d))
            r = d > 0 ? std::partial_ordering::less : std::partial_ordering::greater;
        else
            r = compare_int_double(i, d);
        if (!af)
            return r;
        // Reverse the ordering: a is the fraction.
        if (r == std::partial_ordering::less)
            return std::partial_ordering::greater;
        if (r == std::partial_ordering::greater)
            return std::partial_ordering::less;
        return r;
    }
    // Both are integers here, at least one in boxed form.
    const BigInt ba = as_bigint(a), bb = as_bigint(b);
    if (ba < bb)
        return std::partial_ordering::less;
    if (ba > bb)
        return std::partial_ordering::greater;
    return std::partial_ordering::equivalent;
}

bool operator==(const Number& a, const Number& b)
{
    // Unordered results, from NaN, compare unequal.
    return compare(a, b) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const Number& a, const Number& b)
{
    return compare(a, b);
}

Result<double> to_fraction_value(const Number& a)
{
    const double d = a.as_double();
    // Only a boxed integer can fail, when it is too large for a double and rounds to infinity; a
    // stored infinite fraction passes through.
    if (a.storage().index() == 1 && std::isinf(d))
        return Result<double>::failure("integer too large to convert to a fraction");
    return d;
}

}  // namespace zarn
