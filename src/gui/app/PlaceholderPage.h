#pragma once
// An empty page standing where a page of the tab is not available yet.

#include "app/CharacterPage.h"

namespace zarn {

class PlaceholderPage : public CharacterPage {
    Q_OBJECT
public:
    PlaceholderPage(QWidget* container, CharacterState& state);
};

} // namespace zarn
