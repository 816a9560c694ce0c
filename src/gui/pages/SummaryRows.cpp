#include "pages/SummaryRows.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace zarn {

namespace {

// The size a layout would give the widget: its hint within its own limits.
QSize hinted(const QWidget* widget)
{
    return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

int height_at(const QWidget* widget, int width)
{
    if (!widget->hasHeightForWidth())
        return hinted(widget).height();
    return std::clamp(widget->heightForWidth(width), widget->minimumHeight(), widget->maximumHeight());
}

}  // namespace

SummaryRows::SummaryRows(QWidget* parent, const QColor& panel) : QWidget(parent), _panel(panel)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QWidget* SummaryRows::cell_parent()
{
    if (_blocks.size() * BLOCK_ROWS <= _rows.size())
        _blocks.push_back(new QWidget(this));
    return _blocks.back();
}

void SummaryRows::add(const Row& row)
{
    cell_parent();
    _rows.push_back(row);
    forget_measures();
}

void SummaryRows::add_line(QWidget* widget)
{
    add({Kind::Line, 0, 0, 0, 0, _cells.size(), 1, {}});
    _cells.push_back({widget, true});
}

void SummaryRows::add_rule(int thickness, const QColor& colour, int side, int above, int below)
{
    add({Kind::Rule, side, above, thickness, below, _cells.size(), 0, colour});
}

void SummaryRows::add_row(int indent, std::initializer_list<Cell> cells)
{
    add({Kind::Panel, indent, 0, 0, 0, _cells.size(), cells.size(), {}});
    _cells.insert(_cells.end(), cells.begin(), cells.end());
}

void SummaryRows::set_bottom_space(int pixels)
{
    _bottom = pixels;
    forget_measures();
}

void SummaryRows::forget_measures()
{
    _measured_width = -1;
    updateGeometry();
}

void SummaryRows::cell_widths(const Row& row, int width) const
{
    int fixed = 0;
    const Cell* fill = nullptr;
    for (std::size_t i = row.first; i < row.first + row.count; ++i) {
        const Cell& cell = _cells[i];
        if (cell.fill) {
            fill = &cell;
            continue;
        }
        _widths[i] = hinted(cell.widget).width();
        fixed += _widths[i];
    }
    if (fill)
        _widths[static_cast<std::size_t>(fill - _cells.data())] = std::max(0, width - 2 * row.indent - fixed);
}

int SummaryRows::panel_height(const Row& row, int width) const
{
    cell_widths(row, width);
    int content = 0;
    for (std::size_t i = row.first; i < row.first + row.count; ++i) {
        const QWidget* widget = _cells[i].widget;
        content = std::max(content, _cells[i].fill ? height_at(widget, _widths[i]) : hinted(widget).height());
    }
    return content + 2 * (PANEL_GAP + PANEL_PAD);
}

void SummaryRows::measure(int width) const
{
    if (width == _measured_width)
        return;
    _tops.assign(_rows.size() + 1, 0);
    _widths.assign(_cells.size(), 0);
    int y = 0;
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        const Row& row = _rows[r];
        _tops[r] = y;
        switch (row.kind) {
        case Kind::Line:
            _widths[row.first] = width;
            y += height_at(_cells[row.first].widget, width);
            break;
        case Kind::Rule: y += row.above + row.thickness + row.below; break;
        case Kind::Panel: y += panel_height(row, width); break;
        }
    }
    _tops[_rows.size()] = y;
    _measured_width = width;
}

int SummaryRows::heightForWidth(int width) const
{
    measure(width);
    return _tops.back() + _bottom;
}

QSize SummaryRows::sizeHint() const
{
    int width = 0;
    for (const Row& row : _rows) {
        int wide = 2 * row.indent;
        for (std::size_t i = row.first; i < row.first + row.count; ++i)
            wide += hinted(_cells[i].widget).width();
        width = std::max(width, wide);
    }
    // The height at the width last laid out, rather than a pass at another width.
    return {width, heightForWidth(_measured_width >= 0 ? _measured_width : width)};
}

QSize SummaryRows::minimumSizeHint() const
{
    // The height follows the width (heightForWidth); nothing below it needs a minimum.
    return {0, 0};
}

void SummaryRows::place()
{
    const int width = this->width();
    measure(width);
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    for (std::size_t b = 0; b < _blocks.size(); ++b) {
        const std::size_t first = b * BLOCK_ROWS;
        const std::size_t end = std::min(first + BLOCK_ROWS, _rows.size());
        _blocks[b]->setGeometry(0, _tops[first], width, _tops[end] - _tops[first]);
    }
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        const Row& row = _rows[r];
        // Cells stand in their block.
        const int top = _tops[r] - _tops[r / BLOCK_ROWS * BLOCK_ROWS];
        const int height = _tops[r + 1] - _tops[r];
        if (row.kind == Kind::Line) {
            _cells[row.first].widget->setGeometry(0, top, width, height);
            continue;
        }
        if (row.kind != Kind::Panel)
            continue;
        int x = row.indent;
        const int inset = PANEL_GAP + PANEL_PAD;
        for (std::size_t i = row.first; i < row.first + row.count; ++i) {
            const int w = _widths[i];
            _cells[i].widget->setGeometry(mirrored ? width - x - w : x, top + inset, w, height - 2 * inset);
            x += w;
        }
    }
}

bool SummaryRows::event(QEvent* event)
{
    // A cell whose text or font changed asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        forget_measures();
        place();
        return true;
    }
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    return QWidget::event(event);
}

void SummaryRows::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SummaryRows::paintEvent(QPaintEvent* event)
{
    measure(width());
    QPainter painter(this);
    const QRect area = event->rect();
    // The rows in the area only, found by their tops.
    const auto first = std::upper_bound(_tops.begin(), _tops.end() - 1, area.top());
    std::size_t r = first == _tops.begin() ? 0 : static_cast<std::size_t>(first - _tops.begin() - 1);
    for (; r < _rows.size() && _tops[r] <= area.bottom(); ++r) {
        const Row& row = _rows[r];
        const int span = width() - 2 * row.indent;
        if (row.kind == Kind::Panel)
            painter.fillRect(
                QRect(row.indent, _tops[r] + PANEL_GAP, span, _tops[r + 1] - _tops[r] - 2 * PANEL_GAP),
                _panel);
        else if (row.kind == Kind::Rule)
            painter.fillRect(QRect(row.indent, _tops[r] + row.above, span, row.thickness), row.colour);
    }
}

}  // namespace zarn
