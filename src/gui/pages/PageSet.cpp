#include "pages/PageSet.h"

#include "pages/Page1.h"
#include "pages/Page2.h"
#include "pages/Page3.h"
#include "pages/Page4.h"
#include "pages/Page5Mecha.h"
#include "pages/Page6Summary.h"

namespace zarn {

CharacterPage* make_page(int index, QWidget* container, CharacterState& state)
{
    switch (index) {
    case PAGE_CORE: return new Page1(container, state);
    case PAGE_ATTRS: return new editors::Page2(container, state);
    case PAGE_DEFECTS: return new editors::Page3(container, state);
    case PAGE_SKILLS: return new editors::Page4(container, state);
    case PAGE_MECHA: return new editors::Page5Mecha(container, state);
    case PAGE_SUMMARY: return new Page6Summary(container, state);
    default: return nullptr;
    }
}

}  // namespace zarn
