#pragma once
// The lenient integer reading used wherever a total is formed from what the user
// typed: text that is no whole number counts as the default (0), so a half-typed
// level never breaks a total.
//
// A text reads when, apart from white space at both ends, it is an optional sign
// followed by decimal digits of any script (full-width and Arabic-Indic digits
// count), with single underscores allowed between digits ("1_000"). Anything else
// ("2.5", "", "1__0", "_1") gives the default. An integer cell gives its reading
// (or the default when the reading fails); a flag cell gives 1 or 0.
//
// number_or() is the exact reading that every figure uses: a whole number of any
// width, and an error (shown as a failed figure) when it is wider than the formula
// language's integer limit. int_or() is the same reading for the places that need a
// machine integer: there a whole number beyond 64 bits gives the default. Nothing
// here allocates for a number that fits in 64 bits.

#include "formula/Number.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zarn {

class ObservableText;
class ObservableInt;
class ObservableBool;

// The whole-number reading of a text, or nothing (also beyond 64 bits).
std::optional<std::int64_t> parse_whole_number(std::string_view text);

NumberResult number_or(std::string_view text, std::int64_t fallback = 0);
NumberResult number_or(const ObservableText& cell, std::int64_t fallback = 0);

std::int64_t int_or(std::string_view text, std::int64_t fallback = 0);
std::int64_t int_or(const ObservableText& cell, std::int64_t fallback = 0);
std::int64_t int_or(const ObservableInt& cell, std::int64_t fallback = 0);
std::int64_t int_or(const ObservableBool& cell, std::int64_t fallback = 0);
// Pointer forms: no cell at all gives the default.
std::int64_t int_or(const ObservableText* cell, std::int64_t fallback = 0);
std::int64_t int_or(const ObservableInt* cell, std::int64_t fallback = 0);
std::int64_t int_or(const ObservableBool* cell, std::int64_t fallback = 0);

}  // namespace zarn
