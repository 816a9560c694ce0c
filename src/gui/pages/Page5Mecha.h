#pragma once
// The Mecha page: a strip of tab buttons, one per mecha of the character, with a
// button to create a new mecha, above the editor of the selected mecha. The page's
// editors mirror the character's `mechas` list one to one; an editor is made when
// its mecha is first selected (null until then), so a character of very many mecha
// costs the editors that were opened. The strip shows the tabs of one page of
// mecha at a time (ROWS_PER_PAGE) with a pager when there are more: tab pair k
// stands for mecha first_tab() + k.

#include "pages/CharacterPage.h"
#include "model/Subscription.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

class QFrame;
class QScrollArea;

namespace zarn {
class FlatButton;
class MechaState;
}  // namespace zarn

namespace zarn::editors {

class MechaEditor;
class RowPager;

class Page5Mecha : public CharacterPage {
    Q_OBJECT
public:
    Page5Mecha(QWidget* container, CharacterState& state);
    ~Page5Mecha() override;

    void on_show() override;
    void rebuild_all_mechas() override;
    void rebuild_active() override;
    int active_mecha_index() const override { return _active_idx; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::size_t first_tab() const { return _tab_first; }
    // One editor per mecha, in the mecha's order; null where none is built yet.
    const std::vector<MechaEditor*>& editors() const { return _editors; }

    void _new_mecha();
    void _switch_to(int idx);
    void _close_mecha(int idx);
    void _rebuild_tabs();

private:
    std::vector<MechaEditor*> _editors;
    int _active_idx = -1;
    void _build_shell();
    MechaEditor* _make_editor(const std::shared_ptr<MechaState>& mecha);
    void _turn_tab_page(int direction);

    QScrollArea* _strip_view = nullptr;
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
    std::size_t _tab_first = 0;
    RowPager* _tab_pager = nullptr;
    // Watchers that keep the name buttons in step with the mecha names.
    std::vector<Subscription> _name_watches;
};

}  // namespace zarn::editors
