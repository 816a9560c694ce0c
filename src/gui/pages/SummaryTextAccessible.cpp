/*
 * Presents one text of a SummaryRows as a childless, read-only static text, known only by its
 * widget and its index. It has no QObject of its own and holds the widget through a QPointer. Once
 * the widget is destroyed, or its texts fall below the index, isValid turns false and text, rect
 * and state return empty values. The name, place and visibility are read from the widget afresh at
 * each query.
 */
#include "pages/SummaryTextAccessible.h"

#include "pages/SummaryRows.h"

#include <QWidget>
#include <QWindow>

namespace zarn {

SummaryTextAccessible::SummaryTextAccessible(SummaryRows* rows, int index) : _rows(rows), _index(index)
{
}

bool SummaryTextAccessible::isValid() const
{
    return _rows && _index < _rows->text_count();
}

QObject* SummaryTextAccessible::object() const
{
    // No QObject stands behind a single text; the widget paints all of them itself.
    return nullptr;
}

QWindow* SummaryTextAccessible::window() const
{
    return _rows ? _rows->window()->windowHandle() : nullptr;
}

QAccessibleInterface* SummaryTextAccessible::parent() const
{
    return _rows ? QAccessible::queryAccessibleInterface(_rows.data()) : nullptr;
}

QAccessibleInterface* SummaryTextAccessible::child(int) const
{
    return nullptr;
}

int SummaryTextAccessible::childCount() const
{
    return 0;
}

int SummaryTextAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QAccessibleInterface* SummaryTextAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* SummaryTextAccessible::focusChild() const
{
    return nullptr;
}

QString SummaryTextAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    return _rows->text(_index);
}

void SummaryTextAccessible::setText(QAccessible::Text, const QString&)
{
}

QRect SummaryTextAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = _rows->text_rect(_index);
    // text_rect is in widget coordinates and the toolkit expects screen coordinates, so only the
    // top-left corner is mapped and the size is kept.
    return {_rows->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::Role SummaryTextAccessible::role() const
{
    return QAccessible::StaticText;
}

QAccessible::State SummaryTextAccessible::state() const
{
    QAccessible::State state;
    if (!isValid())
        return state;
    state.readOnly = true;
    // A hidden widget reports invisible; a shown widget whose visible region misses the text's
    // area reports offscreen instead.
    if (!_rows->isVisible())
        state.invisible = true;
    else if (!_rows->visibleRegion().intersects(_rows->text_rect(_index)))
        state.offscreen = true;
    return state;
}

}  // namespace zarn
