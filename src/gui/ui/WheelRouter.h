#pragma once
// One application-wide filter instead of per-widget wheel bindings: every wheel turn
// over a widget that lies inside a scrollable region goes to `_scroll_handler`,
// which finds the regions from the widget itself. The turn is consumed there, so
// spin boxes and drop-down lists inside a region never change their value under a
// passing wheel.

#include <QObject>

namespace zarn {

class WheelRouter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once.
    static void ensure_installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace zarn
