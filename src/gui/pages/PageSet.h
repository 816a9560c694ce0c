#pragma once
// The six pages of a character tab, in their fixed order: Core, Attributes &
// Weapons, Defects, Skills, Mecha, Summary. Each is made on its own by make_page, so
// that a tab can build the page it shows first and the others later.

#include <array>

class QWidget;

namespace zarn {

class CharacterPage;
class CharacterState;
class DeletionHistory;

inline constexpr int PAGE_COUNT = 6;
enum PageIndex {
    PAGE_CORE = 0,
    PAGE_ATTRS = 1,
    PAGE_DEFECTS = 2,
    PAGE_SKILLS = 3,
    PAGE_MECHA = 4,
    PAGE_SUMMARY = 5
};

// A tab's pages by index; nullptr for a page not built yet.
using Pages = std::array<CharacterPage*, PAGE_COUNT>;

// Makes the page of that index in the page container, built from the state; the
// list pages put deletions onto `history`.
CharacterPage* make_page(int index, QWidget* container, CharacterState& state, DeletionHistory* history);

}  // namespace zarn
