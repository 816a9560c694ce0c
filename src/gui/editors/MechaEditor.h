#pragma once
// The editor of one mecha owned by a character: name, MP budget and details on top,
// its attributes (left), weapons and defects (right), priced in MP with the
// character's attribute formula (defect refunds with "Default"). The MP and HP
// figures follow every change. Deleted entries go onto the character's undo
// history, and every change marks the character unsaved.

#include "model/Subscription.h"

#include <QFrame>

#include <memory>

class QLabel;

namespace zarn {
class CharacterState;
class MechaState;
}  // namespace zarn

namespace zarn::editors {

class LevelledList;
class MechaDetailsBox;
class WeaponList;

class MechaEditor : public QFrame {
    Q_OBJECT
public:
    MechaEditor(QWidget* parent, std::shared_ptr<MechaState> mecha, CharacterState& char_state);
    ~MechaEditor() override;

    void rebuild();
    void _refresh_mp();
    void _rebuild_weap_rows();
    void _update_weap_row(std::size_t idx);

    const std::shared_ptr<MechaState>& mecha() const { return _mecha; }
    LevelledList* attributes_editor() const { return _attributes; }
    LevelledList* defects_editor() const { return _defects; }
    WeaponList* weapon_list() const { return _weapons; }
    QLabel* mp_label() const { return _mp_label; }
    QLabel* hp_label() const { return _hp_label; }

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
    Subscription _mp_total_watch;
};

}  // namespace zarn::editors
