#pragma once
// One of the six pages of a character tab. A page is made with the page container
// and the character state, fills itself from the state, and follows it: it
// subscribes to the cells and lists it shows and rebuilds what changed, and removes
// every watcher it put on the state when it is destroyed (the state outlives it).
// The tab only hands every page the derived values after each change, and tells the
// page that is being shown.

#include "model/Derived.h"

#include <QFrame>

namespace zarn {

class CharacterState;

class CharacterPage : public QFrame {
    Q_OBJECT
public:
    CharacterPage(QWidget* container, CharacterState& state);

    CharacterState& state;
    // A page that shows its figures only while it is the page shown (and is brought
    // up to date by on_show) sets this.
    bool refresh_only_when_shown = false;

    // Shows the current figures. The character's derived values come worked out
    // once for the whole refresh (the tab's), not once per page.
    virtual void refresh(const Derived&) { }
    // The page is about to be shown.
    virtual void on_show() { }
};

}  // namespace zarn
