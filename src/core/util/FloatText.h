#pragma once
// The shortest text that reads back to the same double, in the layout the file form
// and the number text form share: 2.0, 0.1, 1000000000000000.0, 1e+16, 1.5e-05.

#include <string>

namespace zarn {

// Finite values only; callers decide what NaN and the infinities become.
std::string shortest_float_text(double value);

// Reads a decimal fraction ("2.5", ".5", "1e3", "1e400") as strtod does in the "C"
// locale, whatever locale the process runs under (a toolkit sets the user's, where
// the decimal point may be a comma): the same text gives the same double everywhere.
// Text after the number is ignored; no number gives 0.0.
double float_from_text(const std::string& text);

}  // namespace zarn
