/*
 * Stores registered pages in a function-local static list, so static registrations in other files
 * find the list already constructed, whatever their order of initialisation.
 */
#include "PageRegistry.h"

namespace zarn::render {

namespace {
std::vector<RenderPage>& pages()
{
    static std::vector<RenderPage> list;
    return list;
}
}  // namespace

PageRegistration::PageRegistration(RenderPage page)
{
    pages().push_back(std::move(page));
}

const std::vector<RenderPage>& registered_pages()
{
    return pages();
}

}  // namespace zarn::render
