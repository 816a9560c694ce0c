#pragma once
// The Defects page: the character's defects in one levelled list, priced as refunds
// with the "Default" formula whatever the character's attribute formula is.

#include "pages/CharacterPage.h"

namespace zarn {
class DeletionHistory;
}  // namespace zarn

namespace zarn::editors {
class LevelledList;
}  // namespace zarn::editors

namespace zarn::pages {

class Page3 : public CharacterPage {
    Q_OBJECT
public:
    Page3(QWidget* container, CharacterState& state, DeletionHistory* history = nullptr);

    editors::LevelledList* defects_editor() const { return _defects; }

private:
    editors::LevelledList* _defects = nullptr;
};

}  // namespace zarn::pages
