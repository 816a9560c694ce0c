#pragma once
// The values that formulas compute and that the cost rules add up: an exact integer
// of unlimited width (kept in 64 bits while it fits), a double-precision fraction,
// or a truth value that counts as 1 or 0 wherever a number is needed.

#include "util/Result.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace zarn {

namespace detail {
struct BigIntBox;
struct NumberAccess;
}  // namespace detail

// An integer beyond 64 bits, shared by the copies of a number and never changed once
// made. Its value, and the big-integer library behind it, are reached through
// NumberDetail.h, so that the many sources that only pass numbers around do not
// compile that library.
class BigIntHandle {
public:
    explicit BigIntHandle(std::shared_ptr<const detail::BigIntBox> box) : _box(std::move(box)) { }
    const detail::BigIntBox& box() const { return *_box; }

private:
    std::shared_ptr<const detail::BigIntBox> _box;
};

class Number {
public:
    enum class Kind { Integer, Fraction, Truth };

    Number() : _v(std::int64_t{0}) { }
    static Number integer(std::int64_t v) { return Number(Storage(v)); }
    // (Integers of any width: from_bigint() in NumberDetail.h.)
    static Number fraction(double v) { return Number(Storage(v)); }
    static Number truth(bool v) { return Number(Storage(v)); }

    Kind kind() const;
    bool is_fraction() const { return kind() == Kind::Fraction; }
    bool is_truth() const { return kind() == Kind::Truth; }

    // Integer held in 64 bits (truth values count as 0 or 1).
    bool fits_int64() const;
    std::int64_t as_int64() const;  // only when fits_int64()
    // (The exact value of any integer: as_bigint() in NumberDetail.h.)
    double as_double() const;  // correctly rounded
    bool is_zero() const;  // 0, 0.0 or False

    // The number text form: 12, -3, 2.0, 0.30000000000000004, 1e+16, 1.5e-05, True.
    std::string text() const;

    // Exact value equality across kinds (2 == 2.0 == True is false for 2, true for 1).
    friend bool operator==(const Number& a, const Number& b);
    // Exact value ordering across kinds; unordered when a NaN is involved.
    friend std::partial_ordering operator<=>(const Number& a, const Number& b);

    using Storage = std::variant<std::int64_t, BigIntHandle, double, bool>;
    const Storage& storage() const { return _v; }

private:
    friend struct detail::NumberAccess;
    explicit Number(Storage v) : _v(std::move(v)) { }
    Storage _v;
};

using NumberResult = Result<Number>;

// Arithmetic with the formula language's rules (result kinds, floor division and
// remainder signs, limits on integer size). Failures are messages, never throws.
NumberResult add(const Number& a, const Number& b);
NumberResult sub(const Number& a, const Number& b);
NumberResult mul(const Number& a, const Number& b);
NumberResult true_div(const Number& a, const Number& b);
NumberResult floor_div(const Number& a, const Number& b);
NumberResult mod(const Number& a, const Number& b);
NumberResult power(const Number& a, const Number& b);
NumberResult negate(const Number& a);
// Unary plus: a truth value becomes the integer 1 or 0, everything else is unchanged.
Number unary_plus(const Number& a);

// Integers wider than this many bits are refused as "integer too large", so that a
// hostile formula such as 9 ** 9 ** 9 fails at once instead of exhausting memory.
inline constexpr int MAX_INTEGER_BITS = 4096;

// Correctly rounded double of an integer; fails when it is beyond the double range.
Result<double> to_fraction_value(const Number& a);
// Exact three-way comparison across kinds (integers against fractions by value).
std::partial_ordering compare(const Number& a, const Number& b);

}  // namespace zarn
