/*
 * Gives every character page the BG background; each page builds its own content on top.
 */
#include "pages/CharacterPage.h"

#include "ui/Look.h"

namespace zarn {

CharacterPage::CharacterPage(QWidget* container, CharacterState& state) : QFrame(container), state(state)
{
    look::paint_background(this, look::Role::BG);
}

}  // namespace zarn
