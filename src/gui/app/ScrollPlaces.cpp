/*
 * Reads and restores the vertical offsets of every QAbstractScrollArea below a root widget, paired
 * with the areas by their position in findChildren order. Restoring goes only as far as the
 * shorter of the two lists and skips offsets of zero.
 */
#include "app/ScrollPlaces.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <memory>

namespace zarn {

namespace {

QList<QAbstractScrollArea*> scroll_areas(const QWidget* root)
{
    return root->findChildren<QAbstractScrollArea*>();
}

// Sets the offset once the range reaches it; a scroll by anything else first cancels.
void restore_when_possible(QScrollBar* bar, int offset)
{
    if (bar->maximum() >= offset) {
        bar->setValue(offset);
        return;
    }
    // Both lambdas share the two connections, so whichever fires first disconnects both. The value
    // handler is cut before setValue runs, so the restore itself is not taken for a user scroll.
    auto range = std::make_shared<QMetaObject::Connection>();
    auto moved = std::make_shared<QMetaObject::Connection>();
    *range = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, offset, range, moved](int, int maximum) {
        if (maximum < offset)
            return;
        QObject::disconnect(*range);
        QObject::disconnect(*moved);
        bar->setValue(offset);
    });
    *moved = QObject::connect(bar, &QScrollBar::valueChanged, bar, [range, moved](int) {
        QObject::disconnect(*range);
        QObject::disconnect(*moved);
    });
}

} // namespace

QList<int> take_scroll_places(const QWidget* root)
{
    QList<int> places;
    for (const QAbstractScrollArea* area : scroll_areas(root))
        places << area->verticalScrollBar()->value();
    return places;
}

void restore_scroll_places(QWidget* root, const QList<int>& places)
{
    const QList<QAbstractScrollArea*> areas = scroll_areas(root);
    for (int i = 0; i < areas.size() && i < places.size(); ++i)
        if (places[i] > 0)
            restore_when_possible(areas[i]->verticalScrollBar(), places[i]);
}

} // namespace zarn
