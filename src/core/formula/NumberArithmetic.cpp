// The two-operand operators and negation of the formula language. Integers stay in
// 64 bits while they fit (overflow-checked) and move to big integers only when
// needed; any fraction operand makes the operation one on doubles.

#include "formula/Number.h"
#include "formula/NumberDetail.h"

#include <cmath>
#include <limits>

namespace zarn {

using detail::bit_length;
using detail::small_value;

namespace {

// The one 64-bit value whose negation, and whose division by -1, do not fit in 64 bits; negate and
// floor_div send it to the big-integer path, where the result is 2^63.
constexpr std::int64_t INT64_MIN_VALUE = std::numeric_limits<std::int64_t>::min();

// The single failure for an integer result wider than MAX_INTEGER_BITS, shared by the size checks
// made before and after an operation.
NumberResult too_large()
{
    return NumberResult::failure("integer too large");
}

// Refuses a computed big integer wider than MAX_INTEGER_BITS, else hands it to from_bigint, which
// stores it in 64 bits when it fits. The overflowing 64-bit fast paths skip this check because
// their exact results need at most 128 bits.
NumberResult checked(BigInt v)
{
    if (bit_length(v) > MAX_INTEGER_BITS)
        return too_large();
    return from_bigint(v);
}

// Both operands as doubles, for an operation that involves a fraction.
bool both_fractions(const Number& a, const Number& b, double& x, double& y, std::string& error)
{
    // Converts both operands before testing either and reports the first operand's message when
    // both fail; an integer fails here only when it is beyond the double range.
    auto rx = to_fraction_value(a);
    auto ry = to_fraction_value(b);
    if (!rx.ok() || !ry.ok()) {
        error = !rx.ok() ? rx.error() : ry.error();
        return false;
    }
    x = *rx;
    y = *ry;
    return true;
}

// Floor division and remainder of doubles with the remainder taking the divisor's sign.
void fraction_divmod(double x, double y, double& div, double& mod)
{
    // std::fmod keeps the dividend's sign, so a nonzero remainder of the other sign is moved into
    // the divisor's range and the quotient stepped down: x = -7, y = 2 gives fmod -1 and div -3,
    // then mod 1 and div -4. A zero remainder takes the divisor's sign.
    mod = std::fmod(x, y);
    div = (x - mod) / y;
    if (mod != 0.0) {
        if ((y < 0) != (mod < 0)) {
            mod += y;
            div -= 1.0;
        }
    } else {
        mod = std::copysign(0.0, y);
    }
    // (x - mod) / y is nearly whole but can carry a rounding error, so it is floored and then
    // rounded up when more than half above the floor. A zero quotient takes the sign of x / y,
    // giving -0.0 when the signs differ.
    if (div != 0.0) {
        double floordiv = std::floor(div);
        if (div - floordiv > 0.5)
            floordiv += 1.0;
        div = floordiv;
    } else {
        div = std::copysign(0.0, x / y);
    }
}

// divide_qr truncates toward zero; moving a nonzero remainder whose sign differs from the
// divisor's turns that into floor division: -7 and 2 give q -3, r -1, then q -4, r 1.
void big_floor_divmod(const BigInt& a, const BigInt& b, BigInt& q, BigInt& r)
{
    boost::multiprecision::divide_qr(a, b, q, r);
    if (!r.is_zero() && ((r.sign() < 0) != (b.sign() < 0))) {
        q -= 1;
        r += b;
    }
}

// Correctly rounded quotient of two integers as a double.
NumberResult integer_true_div(const BigInt& a, const BigInt& b)
{
    // The sign is settled before the magnitudes are taken; a zero dividend gives -0.0 when the
    // divisor alone is negative, with no division done.
    const bool negative = (a.sign() < 0) != (b.sign() < 0);
    const BigInt na = boost::multiprecision::abs(a), nb = boost::multiprecision::abs(b);
    if (na.is_zero())
        return Number::fraction(negative ? -0.0 : 0.0);
    // Scale so that the integer quotient has at least 55 bits: two spare bits
    // beyond the 53 of a double, plus the remainder as a sticky bit.
    const long k = 55 - (bit_length(na) - bit_length(nb));
    // Example: na = 1 (1 bit) and nb = 3 (2 bits) give k = 56, and (1 << 56) / 3 has 55 bits. A
    // negative k shifts the divisor instead, when the dividend is far wider than the divisor.
    BigInt q, r;
    if (k >= 0)
        boost::multiprecision::divide_qr(BigInt(na << static_cast<unsigned>(k)), nb, q, r);
    else
        boost::multiprecision::divide_qr(na, BigInt(nb << static_cast<unsigned>(-k)), q, r);
    // The quotient is scaled back by 2^-k; a nonzero remainder sets the sticky bit, so rounding
    // knows the true value lies just above q.
    const double d = detail::scaled_to_double(q, -k, !r.is_zero(), negative);
    if (std::isinf(d))
        return NumberResult::failure("integer division result too large for a fraction");
    return Number::fraction(d);
}

// A zero base with any negative exponent (-infinity included) is refused; for finite operands so
// are a negative base with a non-whole exponent (-8 ** 0.5) and an overflow to infinity. Other
// infinite or NaN operands go to std::pow as they are.
NumberResult fraction_power(double x, double y)
{
    if (x == 0.0 && y < 0.0)
        return NumberResult::failure("0 cannot be raised to a negative power");
    if (x < 0.0 && std::isfinite(x) && std::isfinite(y) && y != std::floor(y))
        return NumberResult::failure("a negative number cannot be raised to a fractional power");
    const double r = std::pow(x, y);
    if (std::isinf(r) && std::isfinite(x) && std::isfinite(y))
        return NumberResult::failure("fraction result too large");
    return Number::fraction(r);
}

}  // namespace

// Two 64-bit integers or truth values (True + True is 2) add in machine arithmetic, and an
// overflow moves the exact sum to a big integer. Any fraction operand makes it a double sum;
// otherwise a big integer is involved and the sum is size-checked.
NumberResult add(const Number& a, const Number& b)
{
    std::int64_t x = 0, y = 0, r = 0;
    if (small_value(a, x) && small_value(b, y)) {
        if (!__builtin_add_overflow(x, y, &r))
            return Number::integer(r);
        return from_bigint(BigInt(x) + y);
    }
    if (a.is_fraction() || b.is_fraction()) {
        double fx = 0, fy = 0;
        std::string error;
        if (!both_fractions(a, b, fx, fy, error))
            return NumberResult::failure(error);
        return Number::fraction(fx + fy);
    }
    return checked(as_bigint(a) + as_bigint(b));
}

// The same three paths as add.
NumberResult sub(const Number& a, const Number& b)
{
    std::int64_t x = 0, y = 0, r = 0;
    if (small_value(a, x) && small_value(b, y)) {
        if (!__builtin_sub_overflow(x, y, &r))
            return Number::integer(r);
        return from_bigint(BigInt(x) - y);
    }
    if (a.is_fraction() || b.is_fraction()) {
        double fx = 0, fy = 0;
        std::string error;
        if (!both_fractions(a, b, fx, fy, error))
            return NumberResult::failure(error);
        return Number::fraction(fx - fy);
    }
    return checked(as_bigint(a) - as_bigint(b));
}

NumberResult mul(const Number& a, const Number& b)
{
    std::int64_t x = 0, y = 0, r = 0;
    if (small_value(a, x) && small_value(b, y)) {
        if (!__builtin_mul_overflow(x, y, &r))
            return Number::integer(r);
        return from_bigint(BigInt(x) * y);
    }
    if (a.is_fraction() || b.is_fraction()) {
        double fx = 0, fy = 0;
        std::string error;
        if (!both_fractions(a, b, fx, fy, error))
            return NumberResult::failure(error);
        return Number::fraction(fx * fy);
    }
    const BigInt ba = as_bigint(a), bb = as_bigint(b);
    // A nonzero product has at least bits(a) + bits(b) - 1 bits, so a product that must exceed the
    // limit is refused before multiplying: two 3000-bit factors need at least 5999. A zero factor
    // makes the product 0, which this bound does not cover.
    if (!ba.is_zero() && !bb.is_zero() && bit_length(ba) + bit_length(bb) - 1 > MAX_INTEGER_BITS)
        return too_large();
    return checked(ba * bb);
}

// The result is always a fraction, even for two integers: 7 / 2 is 3.5 and 4 / 2 is 2.0.
NumberResult true_div(const Number& a, const Number& b)
{
    std::int64_t x = 0, y = 0;
    // Every integer of magnitude up to 2^53 is exact as a double.
    constexpr std::int64_t EXACT = std::int64_t{1} << 53;
    if (small_value(a, x) && small_value(b, y)) {
        if (y == 0)
            return NumberResult::failure("division by zero");
        // Both exact as doubles: one IEEE division is correctly rounded.
        if (x >= -EXACT && x <= EXACT && y >= -EXACT && y <= EXACT)
            return Number::fraction(static_cast<double>(x) / static_cast<double>(y));
        return integer_true_div(BigInt(x), BigInt(y));
    }
    if (a.is_fraction() || b.is_fraction()) {
        double fx = 0, fy = 0;
        std::string error;
        if (!both_fractions(a, b, fx, fy, error))
            return NumberResult::failure(error);
        // -0.0 compares equal to 0.0, so both zeros fail.
        if (fy == 0.0)
            return NumberResult::failure("division by zero");
        return Number::fraction(fx / fy);
    }
    // At least one operand is a big integer here; the divisor may still be a small zero.
    if (b.is_zero())
        return NumberResult::failure("division by zero");
    return integer_true_div(as_bigint(a), as_bigint(b));
}

namespace {

// Floor division (`quotient`) or the remainder that goes with it, for operands
// beyond the 64-bit fast path: fractions in double arithmetic, integers exactly.
NumberResult wide_floor_divmod(const Number& a, const Number& b, bool quotient)
{
    // The message follows the operator, as on the 64-bit paths.
    const char* by_zero = quotient ? "division by zero" : "modulo by zero";
    if (a.is_fraction() || b.is_fraction()) {
        double fx = 0, fy = 0;
        std::string error;
        if (!both_fractions(a, b, fx, fy, error))
            return NumberResult::failure(error);
        if (fy == 0.0)
            return NumberResult::failure(by_zero);
        double div = 0, m = 0;
        fraction_divmod(fx, fy, div, m);
        return Number::fraction(quotient ? div : m);
    }
    if (b.is_zero())
        return NumberResult::failure(by_zero);
    BigInt q, r;
    big_floor_divmod(as_bigint(a), as_bigint(b), q, r);
    // Only the quotient goes through the size check; the remainder is smaller in magnitude than
    // the divisor.
    return quotient ? checked(q) : NumberResult(from_bigint(r));
}

}  // namespace

NumberResult floor_div(const Number& a, const Number& b)
{
    std::int64_t x = 0, y = 0;
    if (small_value(a, x) && small_value(b, y)) {
        if (y == 0)
            return NumberResult::failure("division by zero");
        // C++ division truncates toward zero; stepping down by one gives floor division, so -7 //
        // 2 is -4. INT64_MIN // -1 overflows 64 bits and goes to the wide path instead.
        if (!(x == INT64_MIN_VALUE && y == -1)) {
            std::int64_t q = x / y;
            const std::int64_t r = x % y;
            if (r != 0 && ((r < 0) != (y < 0)))
                --q;
            return Number::integer(q);
        }
    }
    return wide_floor_divmod(a, b, true);
}

NumberResult mod(const Number& a, const Number& b)
{
    std::int64_t x = 0, y = 0;
    if (small_value(a, x) && small_value(b, y)) {
        if (y == 0)
            return NumberResult::failure("modulo by zero");
        // Any integer modulo -1 is 0; answering early also keeps INT64_MIN % -1, whose quotient
        // overflows, out of the C++ remainder.
        if (y == -1)
            return Number::integer(std::int64_t{0});
        std::int64_t r = x % y;
        // 7 % -2: C++ gives 1, whose sign differs from -2's, so the result is -1.
        if (r != 0 && ((r < 0) != (y < 0)))
            r += y;
        return Number::integer(r);
    }
    return wide_floor_divmod(a, b, false);
}

NumberResult power(const Number& a, const Number& b)
{
    if (a.is_fraction() || b.is_fraction()) {
        double fx = 0, fy = 0;
        std::string error;
        if (!both_fractions(a, b, fx, fy, error))
            return NumberResult::failure(error);
        return fraction_power(fx, fy);
    }
    const BigInt exponent = as_bigint(b);
    // A negative integer exponent gives a fraction: 2 ** -1 is 0.5, and 0 ** -1 fails in
    // fraction_power.
    if (exponent.sign() < 0) {
        double fx = 0, fy = 0;
        std::string error;
        if (!both_fractions(a, b, fx, fy, error))
            return NumberResult::failure(error);
        return fraction_power(fx, fy);
    }
    const BigInt base = as_bigint(a);
    // x ** 0 is 1 for every integer base, 0 included.
    if (exponent.is_zero())
        return Number::integer(std::int64_t{1});
    // Bases 0, 1 and -1 give results of at most one bit for any exponent, so they are answered
    // before the size checks below, which would refuse a huge exponent.
    if (base.is_zero() || base == 1)
        return from_bigint(base);
    if (base == -1)
        return Number::integer(std::int64_t{bit_test(exponent, 0) ? -1 : 1});
    // |base| >= 2: the result has at least (bits(base) - 1) * exponent + 1 bits, so a
    // result that would be too wide is refused before any work is done.
    if (exponent > MAX_INTEGER_BITS)
        return too_large();
    // The exponent is at most MAX_INTEGER_BITS here, so it fits in unsigned.
    const auto e = exponent.convert_to<unsigned>();
    // The bound (bits(base) - 1) * e + 1 > MAX_INTEGER_BITS is tested as >=: 3 ** 4096 is refused,
    // while 3 ** 4095 passes and is checked again after computing.
    if (static_cast<long>(bit_length(base) - 1) * e >= MAX_INTEGER_BITS)
        return too_large();
    std::int64_t x = 0;
    // Square and multiply in 64 bits: 3 ** 5 takes result 3, squares to 9 and then 81, and ends
    // with 3 * 81 = 243. The last square is skipped once the exponent is used up, so an unneeded
    // square cannot report overflow; any overflow falls back to the big-integer power.
    if (small_value(a, x)) {
        std::int64_t result = 1, sq = x;
        unsigned n = e;
        bool overflow = false;
        while (true) {
            if ((n & 1u) && __builtin_mul_overflow(result, sq, &result)) {
                overflow = true;
                break;
            }
            n >>= 1;
            if (n == 0)
                break;
            if (__builtin_mul_overflow(sq, sq, &sq)) {
                overflow = true;
                break;
            }
        }
        if (!overflow)
            return Number::integer(result);
    }
    return checked(boost::multiprecision::pow(base, e));
}

NumberResult negate(const Number& a)
{
    std::int64_t x = 0;
    // Truth values negate to integers: -True is -1.
    if (small_value(a, x)) {
        // -INT64_MIN is 2^63, beyond 64 bits.
        if (x == INT64_MIN_VALUE)
            return from_bigint(-BigInt(x));
        return Number::integer(-x);
    }
    // A fraction negates its double, so 0.0 becomes -0.0.
    if (a.is_fraction())
        return Number::fraction(-a.as_double());
    // Negation keeps the bit length, so no size check is needed; from_bigint brings a result of
    // -2^63 back into 64 bits.
    return from_bigint(BigInt(-as_bigint(a)));
}

Number unary_plus(const Number& a)
{
    if (a.is_truth())
        return Number::integer(a.as_int64());
    return a;
}

}  // namespace zarn
