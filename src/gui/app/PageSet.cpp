/*
 * Builds a character tab's six pages, each given the same container and state, and files each
 * under its PageIndex slot.
 */
#include "app/PageSet.h"

#include "app/Page1.h"
#include "app/PlaceholderPage.h"
#include "editors/Page2.h"
#include "editors/Page3.h"
#include "editors/Page4.h"
#include "editors/Page5Mecha.h"
#include "output/Page6Summary.h"

namespace zarn {

Pages make_pages(QWidget* container, CharacterState& state)
{
    // Value-initialized, so every slot starts as nullptr; all six indexes are then filled below.
    Pages pages{};
    pages[PAGE_CORE] = new Page1(container, state);
    pages[PAGE_ATTRS] = new editors::Page2(container, state);
    pages[PAGE_DEFECTS] = new editors::Page3(container, state);
    pages[PAGE_SKILLS] = new editors::Page4(container, state);
    pages[PAGE_MECHA] = new editors::Page5Mecha(container, state);
    pages[PAGE_SUMMARY] = new Page6Summary(container, state);
    return pages;
}

} // namespace zarn
