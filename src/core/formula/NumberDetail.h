#pragma once
// Helpers shared by the number and formula sources: exact conversions between
// big integers and doubles. Not part of the public number interface.

#include "formula/Number.h"

#include <cstdint>

namespace zarn::detail {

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

}  // namespace zarn::detail
