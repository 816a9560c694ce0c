#pragma once
// The Mecha page: a strip of tab buttons, one per mecha of the character, with a
// button to create a new mecha, above the editor of the selected mecha. The page's
// editors mirror the character's `mechas` list one to one.

#include "app/CharacterPage.h"
#include "model/Observable.h"

#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

class QFrame;

namespace zarn {
class FlatButton;
class MechaState;
}  // namespace zarn

namespace zarn::editors {

class MechaEditor;

class Page5Mecha : public CharacterPage {
    Q_OBJECT
public:
    Page5Mecha(QWidget* container, CharacterState& state);
    ~Page5Mecha() override;

    void on_show() override;
    void rebuild_all_mechas() override;
    void rebuild_active() override;
    int active_mecha_index() const override { return _active_idx; }

    void _new_mecha();
    void _switch_to(int idx);
    void _close_mecha(int idx);
    void _rebuild_tabs();

    std::vector<MechaEditor*> _editors;
    int _active_idx = -1;

private:
    void _build_shell();
    void _clear_tab_watches();
    MechaEditor* _make_editor(const std::shared_ptr<MechaState>& mecha);

    QWidget* _strip = nullptr;
    QHBoxLayout* _strip_layout = nullptr;
    QWidget* _area = nullptr;
    QVBoxLayout* _area_layout = nullptr;
    QLabel* _empty_label = nullptr;
    struct TabPair {
        QFrame* frame = nullptr;
        FlatButton* name = nullptr;
        FlatButton* close = nullptr;
    };
    std::vector<TabPair> _tab_pairs;
    // Watchers that keep the name buttons in step with the mecha names.
    std::vector<std::pair<std::weak_ptr<MechaState>, WatchHandle>> _name_watches;
};

}  // namespace zarn::editors
