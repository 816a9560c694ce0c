#pragma once
// Makes the six pages of a character tab, in their fixed order: Core, Attributes &
// Weapons, Defects, Skills, Mecha, Summary.

#include <array>

class QWidget;

namespace zarn {

class CharacterPage;
class CharacterState;

inline constexpr int PAGE_COUNT = 6;
enum PageIndex { PAGE_CORE = 0, PAGE_ATTRS = 1, PAGE_DEFECTS = 2, PAGE_SKILLS = 3, PAGE_MECHA = 4,
                 PAGE_SUMMARY = 5 };

using Pages = std::array<CharacterPage*, PAGE_COUNT>;

Pages make_pages(QWidget* container, CharacterState& state);

} // namespace zarn
