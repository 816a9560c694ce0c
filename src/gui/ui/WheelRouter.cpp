#include "ui/WheelRouter.h"

#include "ui/ScrollRegion.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace zarn {

void WheelRouter::ensure_installed()
{
    static QPointer<WheelRouter> router;
    if (router || !QCoreApplication::instance())
        return;
    router = new WheelRouter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router);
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
    bool inside = false;
    for (QWidget* w = widget; w && !inside; w = w->isWindow() ? nullptr : w->parentWidget())
        inside = qobject_cast<ScrollCanvas*>(w) != nullptr;
    if (!inside)
        return false;
    _scroll_handler(widget, wheel_units(delta));
    return true;
}

} // namespace zarn
