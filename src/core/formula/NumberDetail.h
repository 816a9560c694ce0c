#pragma once
// The big-integer side of numbers: the BigInt type, conversions between numbers and
// big integers, and the exact conversions between big integers and doubles shared by
// the number and formula sources. Only sources that really work with integers beyond
// 64 bits include this header; Number.h stays free of the big-integer library.

#include "formula/Number.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>

namespace zarn {

using BigInt = boost::multiprecision::cpp_int;

// An integer number of any width (kept in 64 bits when it fits).
Number from_bigint(const BigInt& v);
// The exact value of an integer or truth value (a fraction truncated toward zero,
// 0 when it is not finite).
BigInt as_bigint(const Number& n);

namespace detail {

struct BigIntBox {
    BigInt value;
};

inline const BigInt& big_value(const BigIntHandle& h)
{
    return h.box().value;
}

// Makes numbers from a storage value; only the number sources use it.
struct NumberAccess {
    static Number make(Number::Storage v) { return Number(std::move(v)); }
};

// Number of bits of |v| (0 for 0).
int bit_length(const BigInt& v);

// The double nearest to (magnitude + tiny) * 2^exp2, ties to even, where "tiny" is a
// positive amount below one unit of the magnitude when sticky is set. Infinity when
// beyond the double range.
double scaled_to_double(const BigInt& magnitude, long exp2, bool sticky, bool negative);

// Correctly rounded conversion; infinity when beyond the double range.
double bigint_to_double(const BigInt& v);

// Exact integer value of a finite double with no fraction part.
BigInt integral_double_to_bigint(double d);

// The integer value of an integer or truth value (64-bit when small).
inline bool small_value(const Number& n, std::int64_t& out)
{
    const auto& s = n.storage();
    if (s.index() == 0) {
        out = std::get<0>(s);
        return true;
    }
    if (s.index() == 3) {
        out = std::get<3>(s) ? 1 : 0;
        return true;
    }
    return false;
}

}  // namespace detail

}  // namespace zarn
