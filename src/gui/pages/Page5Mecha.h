#pragma once
// The Mecha page: a strip of tab buttons, one per mecha of the character, with a
// button to create a new mecha, above the editor of the selected mecha. The page's
// editors mirror the character's `mechas` list one to one and follow it: whatever
// changes the list (this page, a load, an import) makes the page follow; an editor
// is made when its mecha is first selected (null until then), so a character of
// very many mecha costs the editors that were opened. After a change from
// elsewhere the first mecha is shown. The strip shows the tabs of one page of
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
class DeletionHistory;
class FlatButton;
class MechaState;
}  // namespace zarn

namespace zarn::editors {
class MechaEditor;
class RowPager;
}  // namespace zarn::editors

namespace zarn::pages {

class Page5Mecha : public CharacterPage {
    Q_OBJECT
public:
    Page5Mecha(QWidget* container, CharacterState& state, DeletionHistory* history = nullptr);
    ~Page5Mecha() override;

    void on_show() override;
    // The index of the mecha shown, -1 when none.
    int active_mecha_index() const { return _active_idx; }
    std::size_t first_tab() const { return _tab_first; }
    // One editor per mecha, in the mecha's order; null where none is built yet.
    const std::vector<editors::MechaEditor*>& editors() const { return _editors; }

    // The "+ New Mecha" button: a new mecha, shown.
    void new_mecha();
    // Shows the mecha at idx.
    void switch_to(int idx);
    // The close button of mecha idx: asks, then removes it.
    void close_mecha(int idx);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<editors::MechaEditor*> _editors;
    int _active_idx = -1;
    DeletionHistory* _history;
    // The mecha to show after the page's own change of the list; -1: the first.
    int _select_after_change = -1;
    void _build_shell();
    editors::MechaEditor* _make_editor(const std::shared_ptr<MechaState>& mecha);
    void _turn_tab_page(int direction);
    void _rebuild_tabs();
    // The character's mecha list changed: editors of mecha that are gone go, and a
    // mecha is selected.
    void _follow_mechas();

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
    editors::RowPager* _tab_pager = nullptr;
    // Watchers that keep the name buttons in step with the mecha names.
    std::vector<Subscription> _name_watches;
    Subscription _mechas_watch;
};

}  // namespace zarn::pages
