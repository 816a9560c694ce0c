#pragma once
// One application-wide filter instead of per-widget wheel bindings: every wheel turn
// over a widget that lies inside a scrollable region goes to `_scroll_handler`,
// which finds the regions from the widget itself. The turn is consumed there, so
// spin boxes and drop-down lists inside a region never change their value under a
// passing wheel.
//
// Outside every region a turn over a drop-down list (a selector in a top bar) is
// consumed too, so a choice never changes under a passing wheel anywhere; other
// widgets outside regions get their turns as usual.
//
// Two refinements of that rule:
//  - Fine wheels and touchpads send steps below 120. They are added up per region
//    until they make whole units (one unit per 120, as for a notched wheel); a turn
//    the other way, or over another region, starts the sum afresh.
//  - A text field inside a region that holds more than it shows (a long note)
//    scrolls its own text first, and the region only once the field is at its edge.

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

namespace zarn {

class ScrollCanvas;

class WheelRouter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once.
    static void ensure_installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    // Whole units from a step, keeping the rest for the next step over the same region.
    int _take_units(int delta, ScrollCanvas* region);
    // Scrolls the text field around `widget` (below the region) that can still move
    // that way; false when there is none.
    static bool _scroll_field(QWidget* widget, int units);

    int _pending = 0;
    QPointer<ScrollCanvas> _pending_region;
};

}  // namespace zarn
