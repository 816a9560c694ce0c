/*
 * Builds one page of a tab from its index. Only the attribute, defect and mecha pages receive the
 * deletion history; the others take the state alone.
 */
#include "pages/PageSet.h"

#include "pages/Page1.h"
#include "pages/Page2.h"
#include "pages/Page3.h"
#include "pages/Page4.h"
#include "pages/Page5Mecha.h"
#include "pages/Page6Summary.h"

namespace zarn {

CharacterPage* make_page(int index, QWidget* container, CharacterState& state, DeletionHistory* history)
{
    switch (index) {
    case PAGE_CORE: return new Page1(container, state);
    case PAGE_ATTRS: return new pages::Page2(container, state, history);
    case PAGE_DEFECTS: return new pages::Page3(container, state, history);
    case PAGE_SKILLS: return new pages::Page4(container, state);
    case PAGE_MECHA: return new pages::Page5Mecha(container, state, history);
    case PAGE_SUMMARY: return new Page6Summary(container, state);
    // Any index outside the six named ones yields nullptr, so a caller must check the result
    // before using it.
    default: return nullptr;
    }
}

}  // namespace zarn
