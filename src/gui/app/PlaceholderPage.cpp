/*
 * Adds nothing to CharacterPage; the constructor only hands on the container and the state.
 */
#include "app/PlaceholderPage.h"

namespace zarn {

PlaceholderPage::PlaceholderPage(QWidget* container, CharacterState& state)
    : CharacterPage(container, state)
{
}

} // namespace zarn
