#include "app/PageSet.h"

#include "app/Page1.h"
#include "app/PlaceholderPage.h"

namespace zarn {

CharacterPage* make_page(int index, QWidget* container, CharacterState& state)
{
    switch (index) {
    case PAGE_CORE:
        return new Page1(container, state);
    default: {
        auto* page = new PlaceholderPage(container, state);
        page->setObjectName(QStringLiteral("page_%1").arg(index));
        return page;
    }
    }
}

} // namespace zarn
