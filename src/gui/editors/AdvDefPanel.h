#pragma once
// The weapon advantage/defect panel: check boxes (with a level spin box for levelled
// items) for every weapon advantage and weapon defect of the rules in force, editing
// the (key, level) lists of one record in place. The weapon rows, the weapon add
// form and the arsenal build it into a container of their own while it is open.
//
// Ticking an item removes every pair with its key and appends (key, level); a level
// change of a ticked item does the same, so a touched pair moves to the end of its
// list. "Devastating" and "Ineffective" stop at level 3, all others at 20.

#include "model/WeaponEntry.h"
#include "model/WeaponModRef.h"
#include "ui/FlatButton.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace zarn::editors {

// Something holding an advantages list and a defects list: a weapon entry, or the
// staging record of an add form.
struct AdvDefRecord {
    std::vector<WeaponModRef> advantages;
    std::vector<WeaponModRef> defects;
};

// The highest level an item of the weapon tables can take.
int adv_def_max_level(const std::string& key);

// Replaces whatever `container` shows with a panel for the record on background
// `bg`; `notify_cb` runs after every change of the record's lists. The panel keeps
// the record alive while it exists. The previous content is hidden at once and
// destroyed once control returns to the event loop, so a panel may be replaced from
// inside one of its own events.
void build_adv_def_panel(
    QWidget* container, const WeaponEntryPtr& weapon, const QString& bg, std::function<void()> notify_cb);
void build_adv_def_panel(QWidget* container, const std::shared_ptr<AdvDefRecord>& record, const QString& bg,
    std::function<void()> notify_cb);
// Removes the panel (if any) from `container` in the same way.
void clear_adv_def_panel(QWidget* container);

// The text of an Adv/Def toggle: "▼ Adv/Def  [+3, -1]" while open; closed,
// "▶ Adv/Def" followed by the names of the record's advantages and defects and the
// weights.
QString adv_def_summary(
    const std::vector<WeaponModRef>& advantages, const std::vector<WeaponModRef>& defects, bool open);

// An Adv/Def toggle: a flat button with a hand cursor, TEXT_DIM on the given
// background, text aligned left. A summary wider than the button is cut with "…";
// the whole summary is then its tooltip, and it is always its accessible name.
// (Set texts through an AdvDefToggle pointer: setText hides the base's.)
class AdvDefToggle : public FlatButton {
    Q_OBJECT
public:
    AdvDefToggle(QWidget* parent, const QString& bg, int points);

    void setText(const QString& text);
    // True while the summary is cut.
    bool elided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect _text_rect() const;
    void _update_tooltip();
};

}  // namespace zarn::editors
