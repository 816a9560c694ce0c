#pragma once
// The Defects page: the character's defects in one levelled list, priced as refunds
// with the "Default" formula whatever the character's attribute formula is.

#include "pages/CharacterPage.h"

namespace zarn::editors {

class LevelledList;

class Page3 : public CharacterPage {
    Q_OBJECT
public:
    Page3(QWidget* container, CharacterState& state);

    void rebuild_list() override;

    LevelledList* defects_editor() const { return _defects; }

private:
    LevelledList* _defects = nullptr;
};

}  // namespace zarn::editors
