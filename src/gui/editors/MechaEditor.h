#pragma once
// The editor of one mecha owned by a character: name, MP budget and details on top,
// its attributes (left), weapons and defects (right), priced in MP with the
// character's attribute formula (defect refunds with "Default"). The MP and HP
// figures follow every change of the mecha and of the character's attribute
// formula. Deleted entries go onto the character's deletion history; the mecha
// itself tells the character of every change.

#include "model/Subscription.h"

#include <QFrame>

#include <memory>
#include <vector>

class QLabel;

namespace zarn {
class CharacterState;
class DeletionHistory;
class MechaState;
}  // namespace zarn

namespace zarn::editors {

class LevelledList;
class MechaDetailsBox;
class WeaponList;

class MechaEditor : public QFrame {
    Q_OBJECT
public:
    MechaEditor(QWidget* parent, std::shared_ptr<MechaState> mecha, CharacterState& char_state,
        DeletionHistory* history = nullptr);
    ~MechaEditor() override;

    void rebuild();
    // Shows the MP spent against the budget, and the HP.
    void refresh_mp();

    const std::shared_ptr<MechaState>& mecha() const { return _mecha; }
    LevelledList* attributes_editor() const { return _attributes; }
    LevelledList* defects_editor() const { return _defects; }
    WeaponList* weapon_list() const { return _weapons; }

private:
    QWidget* _build_top_bar();
    QWidget* _build_details(QWidget* parent);

    std::shared_ptr<MechaState> _mecha;
    CharacterState& _char_state;
    LevelledList* _attributes = nullptr;
    LevelledList* _defects = nullptr;
    WeaponList* _weapons = nullptr;
    QLabel* _mp_label = nullptr;
    QLabel* _hp_label = nullptr;
    std::vector<Subscription> _watches;
};

}  // namespace zarn::editors
