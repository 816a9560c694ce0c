#pragma once
// The Attributes & Weapons page: the character's attributes (a levelled list priced
// with the character's attribute formula) beside its weapons (a weapon list).

#include "pages/CharacterPage.h"

#include <cstddef>

namespace zarn::editors {

class LevelledList;
class WeaponList;

class Page2 : public CharacterPage {
    Q_OBJECT
public:
    Page2(QWidget* container, CharacterState& state);

    void rebuild_lists() override;
    void rebuild_weapon_list() override { _rebuild_weap_rows(); }
    void notify_formula_change() override;

    void _rebuild_weap_rows();
    void _update_weap_row(std::size_t idx);

    LevelledList* attributes_editor() const { return _attributes; }
    WeaponList* weapon_list() const { return _weap_list; }

private:
    WeaponList* _weap_list = nullptr;
    LevelledList* _attributes = nullptr;
};

}  // namespace zarn::editors
