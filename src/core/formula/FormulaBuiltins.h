#pragma once
// The six functions a formula may call: abs, int, float, round, max, min.

#include "formula/Number.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zarn {

enum class Builtin : std::uint8_t { Abs, Int, Float, Round, Max, Min };

// The function of that name, if it is one of the six.
std::optional<Builtin> builtin_named(std::string_view name);
std::string_view builtin_name(Builtin b);

// Calls a function with positional arguments; wrong argument counts and values that
// cannot be converted are errors.
NumberResult call_builtin(Builtin b, std::span<const Number> args);

// round(x) and round(x, n), ties to even on the exact value of x.
NumberResult round_number(const Number& x);
NumberResult round_number(const Number& x, const Number& ndigits);

}  // namespace zarn
