/*
 * Base frame of a character page: keeps the shared state and paints its background.
 */
#include "app/CharacterPage.h"

#include "app/Look.h"

namespace zarn {

CharacterPage::CharacterPage(QWidget* container, CharacterState& state)
    : QFrame(container), state(state)
{
    look::paint_background(this, "BG");
}

} // namespace zarn
