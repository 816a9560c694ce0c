#pragma once
// The Attributes & Weapons page: the character's attributes (a levelled list priced
// with the character's attribute formula) beside its weapons (a weapon list). Both
// follow the character's lists; the weapons are re-priced when the attribute
// formula changes.

#include "model/Subscription.h"
#include "pages/CharacterPage.h"

namespace zarn {
class DeletionHistory;
}  // namespace zarn

namespace zarn::editors {
class LevelledList;
class WeaponList;
}  // namespace zarn::editors

namespace zarn::pages {

class Page2 : public CharacterPage {
    Q_OBJECT
public:
    Page2(QWidget* container, CharacterState& state, DeletionHistory* history = nullptr);

    editors::LevelledList* attributes_editor() const { return _attributes; }
    editors::WeaponList* weapon_list() const { return _weap_list; }

private:
    editors::WeaponList* _weap_list = nullptr;
    editors::LevelledList* _attributes = nullptr;
    Subscription _formula_watch;
};

}  // namespace zarn::pages
