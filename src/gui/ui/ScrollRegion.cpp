/*
 * Each ScrollCanvas adds itself to a process-wide list when it is built and removes itself when
 * destroyed. `bring_into_sight` and `_scroll_handler` use that list to tell canvases from other
 * scroll areas as they walk up from a widget through its parents, innermost first. A canvas keeps
 * its inner widget as wide as the viewport and as high as its content by fitting it again on each
 * layout request of the inner widget and on each resize of its own. Filters installed once on the
 * application route wheel turns and bring keyboard-focused widgets into view.
 */
#include "ui/ScrollRegion.h"

#include "ui/Look.h"
#include "ui/WheelRouter.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>

namespace zarn {

namespace {

// A function-local static, built on first use, so any canvas constructor finds the list ready.
std::vector<ScrollCanvas*>& registry()
{
    static std::vector<ScrollCanvas*> canvases;
    return canvases;
}

// Follows keyboard focus changes application-wide and scrolls the regions around
// the widget that got the focus.
class FocusFollower : public QObject {
public:
    static void ensure_installed()
    {
        // The initialiser runs once, so later calls install no second filter. Parenting to qApp
        // deletes the filter with the application.
        static FocusFollower* follower = [] {
            auto* f = new FocusFollower;
            f->setParent(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        (void)follower;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A click already shows its widget, and a focus that comes back with the window or a
            // closed popup should not move the view.
            if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason
                && reason != Qt::ActiveWindowFocusReason)
                bring_into_sight(static_cast<QWidget*>(watched));
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void bring_into_sight(QWidget* widget)
{
    constexpr int MARGIN = 12;
    const auto& known = registry();
    if (!widget || known.empty())
        return;
    // The content may be waiting for its layout (a field that just grew); sizes and
    // places must be current before they are measured.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto* canvas = qobject_cast<ScrollCanvas*>(w);
        // The walk goes on past a match, so every enclosing canvas scrolls, innermost first.
        if (canvas && std::find(known.begin(), known.end(), canvas) != known.end()) {
            // The whole widget where it fits, then (for a text field) its cursor.
            const QPoint at = widget->mapTo(canvas->inner(), QPoint(0, 0));
            const int half_height = widget->height() / 2;
            // The widget's centre is kept in view with a vertical margin of half its height plus
            // 12, capped at half the viewport. A 30 px field in a 400 px view gets 27, so it is
            // shown whole with 12 px above and below. A 1000 px widget gets 200, so its centre
            // stays mid-view.
            canvas->ensureVisible(at.x() + widget->width() / 2, at.y() + half_height, 0,
                std::min(half_height + MARGIN, canvas->viewport()->height() / 2));
            // This runs second, so for a text field the cursor's rectangle decides what is shown
            // last.
            canvas->ensureWidgetVisible(widget, 0, MARGIN);
        }
        if (w->isWindow())
            break;
    }
}

const std::vector<ScrollCanvas*>& SCROLL_CANVASES()
{
    return registry();
}

int wheel_units(int delta)
{
    // One wheel notch is 120 in Qt's angle delta. Division truncates toward zero: 240 gives -2
    // (up), -120 gives 1, and 60 gives 0.
    return -(delta / 120);
}

ScrollCanvas::ScrollCanvas(QWidget* parent, const QColor& background)
    : QScrollArea(parent), _inner(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own, so focus goes to the content.
    setFocusPolicy(Qt::NoFocus);
    // `_fit_inner` sizes the inner widget itself, always to the viewport's width, so nothing
    // overflows sideways.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always-shown bar keeps the viewport width fixed, so the width given to the inner widget
    // does not change with the height it gets.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(STEP_PX);
    look::paint_background(this, background);
    look::paint_background(viewport(), background);
    look::paint_background(_inner, background);
    setWidget(_inner);
    // Catches the inner widget's LayoutRequest events, handled in eventFilter.
    _inner->installEventFilter(this);
    registry().push_back(this);
    WheelRouter::ensure_installed();
    FocusFollower::ensure_installed();
}

ScrollCanvas::~ScrollCanvas()
{
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool ScrollCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _inner && event->type() == QEvent::LayoutRequest)
        _fit_inner();
    return QScrollArea::eventFilter(watched, event);
}

void ScrollCanvas::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    _fit_inner();
}

void ScrollCanvas::_fit_inner()
{
    // Resizing the inner widget can lead back here; the flag stops the nested call.
    if (_fitting)
        return;
    _fitting = true;
    const int w = viewport()->width();
    int h = 0;
    if (QLayout* layout = _inner->layout()) {
        layout->activate();
        // Height-for-width layouts (wrapped text) get their height at the exact width, never below
        // the minimum height. With no layout and no children, childrenRect is empty, its bottom is
        // -1, and h becomes 0.
        h = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->totalSizeHint().height();
        h = std::max(h, layout->totalMinimumSize().height());
    } else {
        h = _inner->childrenRect().bottom() + 1;
    }
    if (_inner->size() != QSize(w, h))
        _inner->resize(w, std::max(h, 0));
    _fitting = false;
}

bool ScrollCanvas::at_edge(bool up) const
{
    const QScrollBar* bar = verticalScrollBar();
    // When content fits, the bar's minimum and maximum are equal, so the view counts as being at
    // both edges.
    return up ? top_fraction() <= 0.0 || bar->value() <= bar->minimum()
              : bottom_fraction() >= 1.0 || bar->value() >= bar->maximum();
}

double ScrollCanvas::top_fraction() const
{
    // The floor of 1 avoids dividing by zero for an empty inner widget.
    const int content = std::max(1, _inner->height());
    return static_cast<double>(verticalScrollBar()->value()) / content;
}

double ScrollCanvas::bottom_fraction() const
{
    const int content = std::max(1, _inner->height());
    // With value 100, viewport 300 and content 800, the top fraction is 0.125 and the bottom
    // fraction 0.5.
    return static_cast<double>(verticalScrollBar()->value() + viewport()->height()) / content;
}

void ScrollCanvas::scroll_units(int units)
{
    QScrollBar* bar = verticalScrollBar();
    // setValue clamps to the bar's range, so scrolling stops at the edge.
    bar->setValue(bar->value() + units * STEP_PX);
}

ScrollRegion::ScrollRegion(QWidget* parent, const QColor& background)
    : QFrame(parent), _canvas(new ScrollCanvas(this, background))
{
    look::paint_background(this, background);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_canvas);
}

ScrollCanvas* _scroll_handler(QWidget* widget, int units)
{
    std::vector<ScrollCanvas*> found;
    const auto& known = registry();
    // Collects the canvases from the widget itself outward, innermost first, stopping at its
    // window.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        auto* canvas = qobject_cast<ScrollCanvas*>(w);
        if (canvas && std::find(known.begin(), known.end(), canvas) != known.end())
            found.push_back(canvas);
        if (w->isWindow())
            break;
    }
    const bool up = units < 0;
    for (ScrollCanvas* canvas : found) {
        // The first canvas that can still move in that direction takes the whole turn. An inner
        // list at its bottom passes a downward turn to the page around it.
        if (!canvas->at_edge(up)) {
            canvas->scroll_units(units);
            return canvas;
        }
    }
    return nullptr;
}

}  // namespace zarn
