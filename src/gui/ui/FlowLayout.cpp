/*
 * Lays items out in rows within the given rectangle, and place() is the one routine that both
 * measures and positions them. heightForWidth runs it with apply false to get the height a width
 * needs. setGeometry runs it with apply true to move each item, mirrored for right-to-left.
 * sizeHint assumes one row and minimumSize the widest single item, so only heightForWidth reflects
 * wrapping. The layout owns its items and deletes them when it is destroyed.
 */
#include "ui/FlowLayout.h"

#include <QGuiApplication>
#include <QStyle>
#include <QWidget>

#include <QWidget>

#include <algorithm>

namespace zarn {

namespace {
QSize item_size(const QLayoutItem* item)
{
    // The minimum size wins wherever it is larger than the hint.
    return item->sizeHint().expandedTo(item->minimumSize());
}
}  // namespace

FlowLayout::FlowLayout(QWidget* parent, int h_spacing, int v_spacing)
    : QLayout(parent), _h_spacing(h_spacing), _v_spacing(v_spacing)
{
}

FlowLayout::FlowLayout(int h_spacing, int v_spacing) : _h_spacing(h_spacing), _v_spacing(v_spacing)
{
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
}

int FlowLayout::count() const
{
    return static_cast<int>(_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // No direction, so the layout never asks for more space than its items need.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The height 0 does not matter, since place() only reads the width and the origin from it.
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Each item may have to sit alone on a line, so the widest minimum bounds the width.
    for (const QLayoutItem* item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // On one line when there is room for it.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : _items) {
        const QSize size = item_size(item);
        // Spacing goes only between items, never before the first.
        width += size.width() + (width > 0 ? _h_spacing : 0);
        height = std::max(height, size.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

Qt::LayoutDirection FlowLayout::direction() const
{
    const QWidget* widget = parentWidget();
    return widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
}

int FlowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int line_height = 0;
    for (QLayoutItem* item : _items) {
        const QSize size = item_size(item);
        // A line's first item is placed even when it is wider than the area. right() is inclusive,
        // so right() + 1 is the first x past the area.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            x = area.x();
            y += line_height + _v_spacing;
            line_height = 0;
        }
        if (apply) {
            // Lines start at the right in a right-to-left layout.
            const QRect geometry(QPoint(x, y), size);
            // visualRect mirrors the rectangle inside the area, so the first item of a line lands
            // at its right edge.
            item->setGeometry(QStyle::visualRect(direction(), area, geometry));
        }
        x += size.width() + _h_spacing;
        line_height = std::max(line_height, size.height());
    }
    // y already includes the top margin. For example, a rect at y 0 with margins of 5 and two
    // 20-pixel lines with spacing 4 gives 5 + 24 + 20 - 0 + 5 = 54.
    return y + line_height - rect.y() + contentsMargins().bottom();
}

}  // namespace zarn
