#pragma once
// Keeping the scroll places of a page across a rebuild of its widgets (the language
// switch rebuilds every page). The places are the vertical offsets of the page's
// scroll areas in the order in which the page makes them, so a page built again the
// same way gets each offset back on the matching area. An area whose content is not
// laid out yet (a page that is not shown) takes its offset as soon as its range
// allows it, unless the user scrolls it first.

#include <QList>

class QWidget;

namespace zarn {

QList<int> take_scroll_places(const QWidget* root);
void restore_scroll_places(QWidget* root, const QList<int>& places);

} // namespace zarn
