#pragma once
// One of the six pages of a character tab. The tab drives its pages through these
// operations; each page overrides those it has and inherits doing nothing for the
// rest. A page is made with the page container and the character state, holds
// references into the state, and removes every watcher it put on the state's cells
// when it is destroyed (the cells outlive it).

#include "model/Derived.h"

#include <QFrame>

namespace zarn {

class CharacterState;

class CharacterPage : public QFrame {
    Q_OBJECT
public:
    CharacterPage(QWidget* container, CharacterState& state);

    CharacterState& state;

    // Core, Summary: shows the current figures. The character's derived values come
    // worked out once for the whole refresh (the tab's), not once per page.
    virtual void refresh(const Derived&) { }
    // Skills: shows the current figures; rebuild_all: rebuilds from the state.
    virtual void refresh_all(const Derived&) { }
    virtual void rebuild_all() { }
    // Attributes & Weapons: rebuilds its lists; its weapon list rebuilds itself or
    // recomputes its cost labels after a change of the attribute formula.
    virtual void rebuild_lists() { }
    virtual void rebuild_weapon_list() { }
    virtual void notify_formula_change() { }
    // Defects.
    virtual void rebuild_list() { }
    // Mecha: the page is shown; all editors rebuilt (first mecha shown); the shown
    // editor rebuilt; the index of the mecha shown, -1 when none.
    virtual void on_show() { }
    virtual void rebuild_all_mechas() { }
    virtual void rebuild_active() { }
    virtual int active_mecha_index() const { return -1; }
};

}  // namespace zarn
