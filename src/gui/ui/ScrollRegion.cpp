#include "ui/ScrollRegion.h"

#include "ui/Look.h"
#include "ui/WheelRouter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>

namespace zarn {

namespace {

std::vector<ScrollCanvas*>& registry()
{
    static std::vector<ScrollCanvas*> canvases;
    return canvases;
}

}  // namespace

const std::vector<ScrollCanvas*>& SCROLL_CANVASES()
{
    return registry();
}

int wheel_units(int delta)
{
    return -(delta / 120);
}

ScrollCanvas::ScrollCanvas(QWidget* parent, const QColor& background)
    : QScrollArea(parent), _inner(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(STEP_PX);
    look::paint_background(this, background);
    look::paint_background(viewport(), background);
    look::paint_background(_inner, background);
    setWidget(_inner);
    _inner->installEventFilter(this);
    registry().push_back(this);
    WheelRouter::ensure_installed();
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
    if (_fitting)
        return;
    _fitting = true;
    const int w = viewport()->width();
    int h = 0;
    if (QLayout* layout = _inner->layout()) {
        layout->activate();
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
    return up ? top_fraction() <= 0.0 || bar->value() <= bar->minimum()
              : bottom_fraction() >= 1.0 || bar->value() >= bar->maximum();
}

double ScrollCanvas::top_fraction() const
{
    const int content = std::max(1, _inner->height());
    return static_cast<double>(verticalScrollBar()->value()) / content;
}

double ScrollCanvas::bottom_fraction() const
{
    const int content = std::max(1, _inner->height());
    return static_cast<double>(verticalScrollBar()->value() + viewport()->height()) / content;
}

void ScrollCanvas::scroll_units(int units)
{
    QScrollBar* bar = verticalScrollBar();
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
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        auto* canvas = qobject_cast<ScrollCanvas*>(w);
        if (canvas && std::find(known.begin(), known.end(), canvas) != known.end())
            found.push_back(canvas);
        if (w->isWindow())
            break;
    }
    const bool up = units < 0;
    for (ScrollCanvas* canvas : found) {
        if (!canvas->at_edge(up)) {
            canvas->scroll_units(units);
            return canvas;
        }
    }
    return nullptr;
}

}  // namespace zarn
