#include "app/PageSet.h"

#include "app/Page1.h"
#include "app/PlaceholderPage.h"
#include "output/Page6Summary.h"

namespace zarn {

Pages make_pages(QWidget* container, CharacterState& state)
{
    Pages pages{};
    pages[PAGE_CORE] = new Page1(container, state);
    for (int i = PAGE_ATTRS; i < PAGE_SUMMARY; ++i) {
        pages[i] = new PlaceholderPage(container, state);
        pages[i]->setObjectName(QStringLiteral("page_%1").arg(i));
    }
    pages[PAGE_SUMMARY] = new Page6Summary(container, state);
    return pages;
}

} // namespace zarn
