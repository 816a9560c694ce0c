/*
 * Lays out and paints a read-only stack of rows: full-width wrapping lines, coloured rules, and
 * panels of side-by-side cells. Callers clear, add rows and cells, then call finish. Each added
 * cell keeps its font's index and its no-wrap size, cached per font. measure lays everything out
 * for one width, filling _tops (each row's top, then the total height) and _places (each cell's
 * box and wrapped height), and it does nothing while the width is unchanged. Painting, hit
 * testing, text_rect and heightForWidth all go through measure, and changing the rows, the bottom
 * space or the direction resets it.
 */
#include "pages/SummaryRows.h"

#include "pages/SummaryRowsAccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

// Measures kept per font before the cache starts again, so that a page refreshed
// for ever with changing texts does not keep every text it ever showed.
constexpr qsizetype CACHE_LIMIT = 50000;

int horizontal(const QMargins& m)
{
    return m.left() + m.right();
}

int vertical(const QMargins& m)
{
    return m.top() + m.bottom();
}

}  // namespace

SummaryRows::SummaryRows(QWidget* parent, const QColor& panel) : QWidget(parent), _panel(panel)
{
    install_summary_rows_accessible();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets the parent layout ask heightForWidth, because wrapped cells grow
    // taller as the width shrinks.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

SummaryRows::~SummaryRows()
{
    // The cells' accessible interfaces are deleted by id, so none stays registered once the widget
    // is gone.
    forget_accessible_children();
}

void SummaryRows::clear()
{
    // Rows hold cell indices, so both are emptied together. The per-font size caches are kept, so
    // texts repeated by the next refresh are not measured again.
    _rows.clear();
    _cells.clear();
    forget_accessible_children();
    forget_measures();
}

void SummaryRows::set_panel_colour(const QColor& panel)
{
    _panel = panel;
}

int SummaryRows::font_index(const QFont& font)
{
    // Fonts are compared by value. Each distinct font gets one slot in _fonts and a matching empty
    // cache in _natural, so the two vectors stay the same length and a cell needs to store only
    // the index.
    for (std::size_t i = 0; i < _fonts.size(); ++i)
        if (_fonts[i] == font)
            return static_cast<int>(i);
    _fonts.push_back(font);
    _natural.emplace_back();
    return static_cast<int>(_fonts.size() - 1);
}

QSize SummaryRows::natural_size(int font, const QString& text)
{
    // A text already measured in this font returns its stored size without any layout.
    QHash<QString, QSize>& known = _natural[static_cast<std::size_t>(font)];
    if (const auto found = known.constFind(text); found != known.cend())
        return *found;
    // When the cache reaches CACHE_LIMIT entries, it is emptied whole and refilled from here on.
    if (known.size() >= CACHE_LIMIT)
        known.clear();
    const QFont& f = _fonts[static_cast<std::size_t>(font)];
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    qreal height = 0;
    // If no valid line comes back, width and height stay 0 and the font's height below takes over.
    if (line.isValid()) {
        // The huge line width makes naturalTextWidth the whole text's unbroken width.
        line.setLineWidth(1e6);
        width = line.naturalTextWidth();
        height = line.height();
    }
    layout.endLayout();
    // At least a line of the font, for an empty text too; a fallback font for
    // another script may make the line taller.
    const QSize size(static_cast<int>(std::ceil(width)),
        std::max(QFontMetrics(f).height(), static_cast<int>(std::ceil(height))));
    known.insert(text, size);
    return size;
}

void SummaryRows::add(const Row& row)
{
    _rows.push_back(row);
}

void SummaryRows::add_cell(const Text& text)
{
    const int font = font_index(text.font);
    _cells.push_back({text, font, natural_size(font, text.text)});
}

void SummaryRows::add_line(const Text& text)
{
    // A Line row owns exactly one cell, starting at the current end of _cells.
    add({Kind::Line, 0, 0, 0, 0, _cells.size(), 1, {}});
    Text line = text;
    // The line's text is forced to fill; measure gives a Line cell the whole width in any case.
    line.fill = true;
    add_cell(line);
}

void SummaryRows::add_rule(int thickness, const QColor& colour, int side, int above, int below)
{
    // A rule has no cells (count 0). Its height is above + thickness + below, and side becomes its
    // indent on both edges.
    add({Kind::Rule, side, above, thickness, below, _cells.size(), 0, colour});
}

void SummaryRows::add_row(int indent, std::initializer_list<Text> texts)
{
    // first is taken before the cells are pushed, so the row spans exactly the texts given here.
    add({Kind::Panel, indent, 0, 0, 0, _cells.size(), texts.size(), {}});
    for (const Text& text : texts)
        add_cell(text);
}

void SummaryRows::set_bottom_space(int pixels)
{
    // The bottom space is added under the last row by heightForWidth.
    _bottom = pixels;
    forget_measures();
}

void SummaryRows::finish()
{
    // Interfaces created for the previous rows are released before the new cells get their slots.
    forget_accessible_children();
    // One slot per cell, where 0 means no interface yet; only nonzero ids are deleted later.
    _accessible_ids.assign(_cells.size(), 0);
    forget_measures();
    update();
    // Assistive tools are told the children changed only while accessibility is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
}

void SummaryRows::forget_measures()
{
    // -1 never equals a real width, so the next measure runs in full, and updateGeometry makes the
    // layout ask for the new height.
    _measured_width = -1;
    updateGeometry();
}

void SummaryRows::forget_accessible_children()
{
    for (unsigned id : _accessible_ids)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    _accessible_ids.clear();
}

QString SummaryRows::text(int index) const
{
    if (index < 0 || index >= text_count())
        return {};
    return _cells[static_cast<std::size_t>(index)].text.text;
}

qreal SummaryRows::lay_out(QTextLayout& layout, const Cell& cell, int room) const
{
    QTextOption option;
    // Qt::AlignAbsolute makes left mean left whatever the text's direction, so the start edge is
    // picked here from the page's direction.
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    option.setAlignment((cell.text.centred ? Qt::AlignHCenter : start) | Qt::AlignAbsolute);
    // Each text reads in the direction of its own script (a Latin figure stays
    // "5 CP" in a right-to-left page); where it stands follows the page.
    option.setTextDirection(cell.text.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(cell.text.text);
    layout.setFont(_fonts[static_cast<std::size_t>(cell.font)]);
    layout.setTextOption(option);
    // Lines as the toolkit sets a label's text: the font's leading between lines,
    // each line on a whole pixel, and the lines' exact heights.
    const qreal leading = QFontMetricsF(layout.font()).leading();
    layout.beginLayout();
    qreal y = -leading;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width is never below 1, so a zero or negative room still breaks the text into lines.
        line.setLineWidth(std::max(1, room));
        y = std::ceil(y + leading);
        line.setPosition(QPointF(0, y));
        y += line.ascent() + line.descent();
    }
    layout.endLayout();
    // With no lines, y stays at -leading and is clamped to 0.
    return std::max<qreal>(0, y);
}

int SummaryRows::own_width(const Cell& cell)
{
    // A set width is taken as the whole cell box, margins included; otherwise the box is the
    // natural width plus the left and right margins.
    return cell.text.width >= 0 ? cell.text.width : cell.natural.width() + horizontal(cell.text.margins);
}

int SummaryRows::lines_height(const Cell& cell, int room) const
{
    // A text that fits needs no layout, so its natural one-line height is used.
    if (cell.natural.width() <= room)
        return cell.natural.height();
    QTextLayout layout;
    // The wrapped height is never less than one line of the font.
    return std::max(cell.natural.height(), static_cast<int>(std::ceil(lay_out(layout, cell, room))));
}

int SummaryRows::panel_height(const Row& row, int width) const
{
    // Sets every cell's box width for this row and returns the row's height; place_panel positions
    // the boxes afterwards.
    int fixed = 0;
    qint64 shrinking = 0;
    const Cell* fill = nullptr;
    for (std::size_t i = row.first; i < row.first + row.count; ++i) {
        const Cell& cell = _cells[i];
        if (cell.text.fill) {
            fill = &cell;
            continue;
        }
        // Fixed and shrinking cells start at their own widths; _places is written here even though
        // the method is const.
        const int w = own_width(cell);
        _places[i].box.setWidth(w);
        if (cell.text.shrink)
            shrinking += w;
        else
            fixed += w;
    }
    // left is the width inside both indents after the cells that neither shrink nor fill.
    int left = std::max(0, width - 2 * row.indent - fixed);
    // A filling text keeps half the width left, or less when its words need less;
    // texts that do not fit the rest share it in proportion to their lengths, each
    // keeping room for a few characters, and wrap in it.
    const int fill_least = fill
        ? static_cast<int>(std::min<qint64>(fill->natural.width() + horizontal(fill->text.margins), left / 2))
        : 0;
    // Example: with left 600, a fill whose text and margins are 200 wide keeps 200; if they were
    // 500 wide it would keep 300.
    const int room = left - fill_least;
    // Shrinking cells are scaled by room/shrinking, capped at their own width and floored at four
    // average characters plus margins. With room 300, cells of 400 and 200 become 200 and 100.
    if (shrinking > room) {
        for (std::size_t i = row.first; i < row.first + row.count; ++i) {
            const Cell& cell = _cells[i];
            if (!cell.text.shrink)
                continue;
            QRect& box = _places[i].box;
            const int least = horizontal(cell.text.margins)
                + 4 * QFontMetrics(_fonts[static_cast<std::size_t>(cell.font)]).averageCharWidth();
            box.setWidth(std::min(
                box.width(), std::max(least, static_cast<int>(qint64(box.width()) * room / shrinking))));
        }
    }
    // The shrunk widths are taken from what is left. The floor can make their total exceed room,
    // leaving the fill less than fill_least.
    for (std::size_t i = row.first; i < row.first + row.count; ++i)
        if (_cells[i].text.shrink)
            left -= _places[i].box.width();
    // The fill takes the remainder, never below 0; its index is recovered from its pointer into
    // _cells.
    if (fill)
        _places[static_cast<std::size_t>(fill - _cells.data())].box.setWidth(std::max(0, left));
    int content = 0;
    for (std::size_t i = row.first; i < row.first + row.count; ++i) {
        const Cell& cell = _cells[i];
        Place& place = _places[i];
        // Each cell's text room is its box minus margins, and the text wraps when its natural
        // width exceeds that room.
        const int room = place.box.width() - horizontal(cell.text.margins);
        place.wraps = cell.natural.width() > room;
        place.lines_height = lines_height(cell, room);
        content = std::max(content, place.lines_height + vertical(cell.text.margins));
    }
    // The tallest cell plus its margins sets the content height, and gap and padding are added
    // above and below it.
    return content + 2 * (PANEL_GAP + PANEL_PAD);
}

void SummaryRows::place_panel(const Row& row, int top, int height, int width) const
{
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const int inset = PANEL_GAP + PANEL_PAD;
    int x = row.indent;
    for (std::size_t i = row.first; i < row.first + row.count; ++i) {
        QRect& box = _places[i].box;
        const int w = box.width();
        // Cells run from the indent in order. In a right-to-left page x is mirrored, so the first
        // cell sits at the right. Each box takes the panel's height minus the inset at top and
        // bottom.
        box = QRect(mirrored ? width - x - w : x, top + inset, w, height - 2 * inset);
        x += w;
    }
}

void SummaryRows::measure(int width) const
{
    if (width == _measured_width)
        return;
    // _tops has one more entry than there are rows; the last holds the total height and ends the
    // binary searches.
    _tops.assign(_rows.size() + 1, 0);
    _places.assign(_cells.size(), {});
    int y = 0;
    for (std::size_t r = 0; r < _rows.size(); ++r) {
        const Row& row = _rows[r];
        _tops[r] = y;
        switch (row.kind) {
        case Kind::Line: {
            const Cell& cell = _cells[row.first];
            Place& place = _places[row.first];
            const int room = width - horizontal(cell.text.margins);
            place.wraps = cell.natural.width() > room;
            place.lines_height = lines_height(cell, room);
            const int height = place.lines_height + vertical(cell.text.margins);
            // A line ignores indents and spans the full width.
            place.box = QRect(0, y, width, height);
            y += height;
            break;
        }
        case Kind::Rule: y += row.above + row.thickness + row.below; break;
        case Kind::Panel: {
            const int height = panel_height(row, width);
            place_panel(row, y, height, width);
            y += height;
            break;
        }
        }
    }
    _tops[_rows.size()] = y;
    _measured_width = width;
}

QRect SummaryRows::text_rect(int index) const
{
    if (index < 0 || index >= text_count())
        return {};
    measure(width());
    const Cell& cell = _cells[static_cast<std::size_t>(index)];
    const Place& place = _places[static_cast<std::size_t>(index)];
    const QRect content = place.box.marginsRemoved(cell.text.margins);
    // The text is centred vertically in its content box by the height of its lines.
    const int top = content.top() + (content.height() - place.lines_height) / 2;
    if (place.wraps)
        return {content.left(), top, content.width(), place.lines_height};
    // Unwrapped text is as wide as its natural width: it is centred, or set against the right edge
    // in a right-to-left page, or against the left edge otherwise.
    const int w = cell.natural.width();
    int left = content.left();
    if (cell.text.centred)
        left += (content.width() - w) / 2;
    else if (layoutDirection() == Qt::RightToLeft)
        left = content.right() + 1 - w;
    return {left, top, w, place.lines_height};
}

int SummaryRows::text_at(const QPoint& point) const
{
    measure(width());
    // upper_bound finds the first row starting below the point, and the row before it holds the
    // point. A point above row 0 gives begin, and a point outside every box gives -1.
    const auto below = std::upper_bound(_tops.begin(), _tops.end() - 1, point.y());
    if (below == _tops.begin())
        return -1;
    const Row& row = _rows[static_cast<std::size_t>(below - _tops.begin() - 1)];
    for (std::size_t i = row.first; i < row.first + row.count; ++i)
        if (_places[i].box.contains(point))
            return static_cast<int>(i);
    return -1;
}

int SummaryRows::heightForWidth(int width) const
{
    measure(width);
    return _tops.back() + _bottom;
}

QSize SummaryRows::sizeHint() const
{
    // The widest row at its cells' own widths, before any shrinking.
    int width = 0;
    for (const Row& row : _rows) {
        int wide = 2 * row.indent;
        for (std::size_t i = row.first; i < row.first + row.count; ++i)
            wide += own_width(_cells[i]);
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

bool SummaryRows::event(QEvent* event)
{
    // Mirrored placement and start edges depend on the direction, so the measures are dropped.
    if (event->type() == QEvent::LayoutDirectionChange) {
        forget_measures();
        update();
    }
    return QWidget::event(event);
}

void SummaryRows::paintEvent(QPaintEvent* event)
{
    measure(width());
    QPainter painter(this);
    const QRect area = event->rect();
    // The rows in the area only, found by their tops.
    const auto first = std::upper_bound(_tops.begin(), _tops.end() - 1, area.top());
    // The first row found starting below the area's top is one past the first visible row. The
    // loop stops once a row's top passes the area's bottom.
    std::size_t r = first == _tops.begin() ? 0 : static_cast<std::size_t>(first - _tops.begin() - 1);
    QTextLayout layout;
    for (; r < _rows.size() && _tops[r] <= area.bottom(); ++r) {
        const Row& row = _rows[r];
        // span is the width inside the row's indent on both sides.
        const int span = width() - 2 * row.indent;
        // Panels are filled PANEL_GAP inside their row's top and bottom, leaving a gap between
        // neighbouring panels; PANEL_PAD stays inside the fill.
        if (row.kind == Kind::Panel)
            painter.fillRect(
                QRect(row.indent, _tops[r] + PANEL_GAP, span, _tops[r + 1] - _tops[r] - 2 * PANEL_GAP),
                _panel);
        else if (row.kind == Kind::Rule)
            painter.fillRect(QRect(row.indent, _tops[r] + row.above, span, row.thickness), row.colour);
        for (std::size_t i = row.first; i < row.first + row.count; ++i) {
            const Cell& cell = _cells[i];
            const Place& place = _places[i];
            // Each cell is laid out again at its content width on every paint, reusing one layout
            // object.
            const QRect content = place.box.marginsRemoved(cell.text.margins);
            // Centred in the cell as the toolkit centres a label's text: by the exact
            // height of its lines.
            const qreal lines = lay_out(layout, cell, content.width());
            painter.setPen(cell.text.colour);
            layout.draw(&painter, QPointF(content.left(), content.top() + (content.height() - lines) / 2));
        }
    }
}

}  // namespace zarn
