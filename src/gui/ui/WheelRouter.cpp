/*
 * Catches every vertical wheel event on a widget and walks up the widget's parents, stopping at
 * its window, to find the enclosing ScrollCanvas. Inside a region, partial steps are summed per
 * region into whole units. A scroll area nested in the region gets those units first, and
 * otherwise _scroll_handler does. The pending sum and its region are the only state kept between
 * events.
 */
#include "ui/WheelRouter.h"

#include "ui/ScrollRegion.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace zarn {

void WheelRouter::ensure_installed()
{
    // QPointer empties itself if the router is destroyed along with its application, so a later
    // call under a new application installs a fresh router.
    static QPointer<WheelRouter> router;
    if (router || !QCoreApplication::instance())
        return;
    router = new WheelRouter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router);
}

int WheelRouter::_take_units(int delta, ScrollCanvas* region)
{
    const bool same_way = (_pending > 0) == (delta > 0);
    // A new region or a reversed turn drops the leftover, so old remainders never offset the new
    // turn. When _pending is 0 the test also resets it, which does no harm.
    if (region != _pending_region || !same_way)
        _pending = 0;
    _pending_region = region;
    _pending += delta;
    const int units = wheel_units(_pending);
    // The leftover is whatever part of the sum wheel_units did not turn into whole units, so it
    // carries over to the next event over the same region.
    _pending += units * 120;  // what is left toward the next unit
    return units;
}

bool WheelRouter::_scroll_field(QWidget* widget, int units)
{
    // The walk stops at the ScrollCanvas itself, so only scroll areas nested inside the region are
    // tried; the region's own scrolling is left to _scroll_handler.
    for (QWidget* w = widget; w && !qobject_cast<ScrollCanvas*>(w);
         w = w->isWindow() ? nullptr : w->parentWidget()) {
        auto* field = qobject_cast<QAbstractScrollArea*>(w);
        if (!field)
            continue;
        QScrollBar* bar = field->verticalScrollBar();
        // A field already at its edge in the turn's direction is skipped, so the search goes on
        // outward and the region scrolls instead.
        const bool can_move = units < 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
        if (bar->maximum() > bar->minimum() && can_move) {
            // The distance is units times the system's lines per notch times the bar's step. For
            // example, with 3 lines per notch and a step of 20, one unit moves the bar by 60.
            bar->setValue(bar->value() + units * QApplication::wheelScrollLines() * bar->singleStep());
            return true;
        }
    }
    return false;
}

bool WheelRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (delta == 0)
        return false;  // sideways turns are not ours
    auto* widget = static_cast<QWidget*>(watched);
    ScrollCanvas* region = nullptr;
    for (QWidget* w = widget; w && !region; w = w->isWindow() ? nullptr : w->parentWidget())
        region = qobject_cast<ScrollCanvas*>(w);
    if (!region) {
        // A drop-down list outside every region (a top bar's selector) keeps its
        // choice as well: a wheel turn passing over it changes nothing.
        for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (qobject_cast<QComboBox*>(w))
                return true;
        return false;
    }
    const int units = _take_units(delta, region);
    // A turn too small to make a whole unit scrolls nothing, yet it is still consumed, so it never
    // reaches spin boxes or drop-down lists inside the region.
    if (units != 0 && !_scroll_field(widget, units))
        _scroll_handler(widget, units);
    return true;
}

}  // namespace zarn
