#pragma once
// The shortest text that reads back to the same double, in the layout the file form
// and the number text form share: 2.0, 0.1, 1000000000000000.0, 1e+16, 1.5e-05.

#include <string>

namespace zarn {

// Finite values only; callers decide what NaN and the infinities become.
std::string shortest_float_text(double value);

}  // namespace zarn
