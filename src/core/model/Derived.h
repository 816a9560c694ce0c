#pragma once
// The derived record of a character: its combat values, the core stats as read and
// the skill points granted by attributes and defects. Each figure is a number, or
// an error when the arithmetic behind it failed (shown as text, never a crash).

#include "formula/Number.h"

namespace zarn {

struct Derived {
    NumberResult ACV = Number();
    NumberResult DCV = Number();
    NumberResult HP = Number();
    NumberResult EP = Number();
    NumberResult SV = Number();
    NumberResult Body = Number();
    NumberResult Mind = Number();
    NumberResult Soul = Number();
    NumberResult SP_bonus = Number();
};

}  // namespace zarn
