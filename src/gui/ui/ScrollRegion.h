#pragma once
// A vertical scrollable region: an outer frame holding a canvas and a vertical
// scroll bar at its right. The canvas shows an inner frame at its top-left corner
// that is always exactly as wide as the canvas and as high as its content needs, so
// content spans the full width and never scrolls sideways.
//
// The mouse wheel scrolls the innermost region under the pointer until it reaches its
// edge, then the region around it (see `_scroll_handler`).
//
// The keyboard focus is kept in sight: when a widget inside a region gets the focus
// by the keyboard (Tab, Shift+Tab, a shortcut, the program itself) every region
// around it scrolls, innermost first, until the widget (for a text field: its
// insertion cursor) is shown. A click needs no help: what is clicked is in sight.

#include <QColor>
#include <QFrame>
#include <QScrollArea>

#include <vector>

namespace zarn {

class ScrollRegion;

// The canvas: the scrolling view of one region.
class ScrollCanvas : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int STEP_PX = 20;

    ScrollCanvas(QWidget* parent, const QColor& background);
    ~ScrollCanvas() override;

    QWidget* inner() const { return _inner; }
    // Whether the view stands at its top (up) or bottom (down) edge. Content that
    // fits counts as standing at both.
    bool at_edge(bool up) const;
    void scroll_units(int units);
    // The shown part of the content, as fractions of its height.
    double top_fraction() const;
    double bottom_fraction() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fit_inner();

    QWidget* _inner;
    bool _fitting = false;
};

class ScrollRegion : public QFrame {
    Q_OBJECT
public:
    ScrollRegion(QWidget* parent, const QColor& background);

    ScrollCanvas* canvas() const { return _canvas; }
    QWidget* inner() const { return _canvas->inner(); }

private:
    ScrollCanvas* _canvas;
};

// The canvases of all regions that exist.
const std::vector<ScrollCanvas*>& SCROLL_CANVASES();

// Scrolls by `units` (20 pixels each, negative is up) the innermost region around
// `widget` that is not at its edge in that direction. Returns the canvas that
// scrolled, or nullptr when every region around the widget is at its edge (or there
// is none).
ScrollCanvas* _scroll_handler(QWidget* widget, int units);

// Units of a wheel turn: minus the delta divided by 120, cut toward zero.
int wheel_units(int delta);

// Scrolls every region around `widget`, innermost first, so that the widget (or,
// for a text field, its insertion cursor) is shown with a little room around it.
void bring_into_sight(QWidget* widget);

}  // namespace zarn
