/*
 * Lays the sheet's sections onto pages, continuing whatever does not fit on further pages. Flow
 * holds the current y and the top of the page's free area; first_page and next_page start pages
 * through the document, the header callback and, on continuation pages, the prelude. Each
 * section's place draws from flow.y as much as fits above CONTENT_BOTTOM, lowers flow.y and
 * returns true once it is finished. place_all calls place repeatedly, turning a page after each
 * false. TableColumn keeps a row and unit cursor so it resumes mid-table, or even mid-row, on the
 * next call.
 */
#include "output/sheet/SheetFlow.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zarn::sheet {

namespace {

// Exact millimetre figures become points with rounding: a row that ends exactly on
// the bottom margin fits.
constexpr double EPS = 1e-6;

// The most units of `row` from `from` on whose piece fits into `room`.
std::size_t units_fitting(const Row& row, std::size_t from, double room)
{
    // Grows the piece one unit at a time and stops at the first unit that overflows, so 0 means
    // not even one unit of the row fits into `room`.
    const std::size_t n = row.units();
    std::size_t m = 0;
    while (from + m < n && row.height(from, from + m + 1) <= room + EPS)
        ++m;
    return m;
}

}  // namespace

Flow::Flow(SheetDocument& doc, std::function<void(bool first)> header) : _doc(doc), _header(std::move(header))
{
}

void Flow::first_page()
{
    _doc.new_page();
    _header(true);
    // Page 1 has no prelude, so the page top is CONTENT_TOP and at_page_top stays true until
    // something lowers y.
    y = _page_top = CONTENT_TOP;
}

void Flow::next_page()
{
    _doc.new_page();
    _header(false);
    y = CONTENT_TOP;
    if (_prelude)
        y = _prelude(y);
    // The page top is taken after the prelude, so the prelude does not count as placed content for
    // at_page_top.
    _page_top = y;
}

void Flow::set_prelude(std::function<double(double top)> draw, double height)
{
    _prelude = std::move(draw);
    // fresh_room subtracts `height` without drawing anything, so it should equal the space `draw`
    // takes below its top.
    _prelude_height = height;
}

void Flow::clear_prelude()
{
    _prelude = nullptr;
    _prelude_height = 0;
}

void place_all(Flow& flow, Section& section)
{
    // A false result means the section needs another page, whether it placed a piece here or
    // nothing at all.
    while (!section.place(flow)) {
        // Every section places a piece on an empty page; one that cannot would never end.
        if (flow.at_page_top())
            throw std::runtime_error("A part of the sheet does not fit on an empty page.");
        flow.next_page();
    }
}

double bar_height(const Shaped& label)
{
    // A null or one-line label counts as one line; with three lines the bar is 5 mm + 2 × 2.5 mm =
    // 10 mm.
    const std::size_t lines = std::max<std::size_t>(1, label ? label->line_count() : 0);
    return BAR_H + static_cast<double>(lines - 1) * SMALL_LINE_H;
}

double draw_bar(SheetDocument& doc, double x, double y, double w, const Shaped& label)
{
    const double h = bar_height(label);
    doc.box(x, y - h, w, h, SECTION_BAR);
    doc.text(label, x + 2, y - BAR_H + 1.5 * MM, Align::Left, WHITE, SMALL_LINE_H);
    // Leaves SECTION − BAR_H (1 mm) below the bar, the same gap head_height counts.
    return y - h - (SECTION - BAR_H);
}

// ---- TableColumn

TableColumn::TableColumn(
    BarLabel bar, std::vector<Heading> headings, double width, Rows rows, double gap_after)
    : _bar(std::move(bar)),
      _headings(std::move(headings)),
      _width(width),
      _rows(std::move(rows)),
      _gap_after(gap_after)
{
    if (!_headings.empty()) {
        // Starts at 1 so that headings with null text still give one row; the tallest heading sets
        // the height, e.g. two lines give 5 mm + 2.5 mm = 7.5 mm.
        std::size_t lines = 1;
        for (const Heading& h : _headings)
            lines = std::max(lines, h.text ? h.text->line_count() : 0);
        _heading_h = ROW_H + static_cast<double>(lines - 1) * SMALL_LINE_H;
    }
}

double TableColumn::head_height(bool continued) const
{
    // Must agree with draw_head: the bar, the 1 mm gap and the heading row, which is 0 without
    // headings.
    return bar_height(continued ? _bar.continued : _bar.first) + (SECTION - BAR_H) + _heading_h;
}

double TableColumn::draw_head(SheetDocument& doc, double x, double y, bool continued) const
{
    y = draw_bar(doc, x, y, _width, continued ? _bar.continued : _bar.first);
    if (_headings.empty())
        return y;
    doc.box(x, y - _heading_h, _width, _heading_h, GREY2);
    doc.line(x, y - _heading_h, x + _width, y - _heading_h, RULE, 0.3);
    for (const Heading& h : _headings)
        doc.text(h.text, x + h.offset + 1, y - 3.5 * MM, Align::Left, DIM, SMALL_LINE_H);
    return y - _heading_h;
}

TableColumn::Placed TableColumn::place(
    SheetDocument& doc, double x, double y, double fresh_room, std::size_t row_limit)
{
    // Already finished: reports done without drawing anything, so flow.y is left unchanged.
    if (_started && _next >= _rows.size())
        return {y, true, false};
    const bool continued = _started;
    const double head = head_height(continued);
    const double bottom = CONTENT_BOTTOM;
    // row_limit only caps the rows this call may place; with NO_LIMIT, `end` is the row count.
    const std::size_t end = std::min(_rows.size(), row_limit);

    if (_rows.empty()) {
        // Bar and heading are drawn for an empty table too.
        if (y - head < bottom - EPS)
            return {y, false, false};
        const double top = draw_head(doc, x, y, false);
        _started = true;
        return {top - _gap_after, true, true};
    }
    // Rows remain but the limit is reached: nothing is placed, and those rows wait for a call with
    // a higher limit.
    if (_next >= end)
        return {y, false, false};

    // The first piece: the next row whole, or, when it is taller than a page, as much
    // of it as fits here.
    const Row& first = *_rows[_next];
    // The height of what is left of the row, from `_unit` on, not of the whole row.
    const double first_h = first.height(_unit, first.units());
    if (y - head - first_h < bottom - EPS) {
        const bool fits_fresh = first_h <= fresh_room - head + EPS;
        // Nothing is started here when the piece would fit on a fresh page, since it moves there
        // whole, or when not one unit of it fits below the head.
        if (fits_fresh || units_fitting(first, _unit, y - head - bottom) == 0)
            return {y, false, false};
    }

    double top = draw_head(doc, x, y, continued);
    _started = true;
    std::size_t on_page = 0;
    while (_next < end) {
        const Row& row = *_rows[_next];
        const std::size_t n = row.units();
        const double h = row.height(_unit, n);
        if (top - h >= bottom - EPS) {
            // Row shading alternates by position on this page, so every page starts with an
            // unshaded row.
            row.draw(doc, x, top, _unit, n, on_page % 2 == 1);
            top -= h;
            ++_next;
            // The next row starts from its first unit.
            _unit = 0;
            ++on_page;
            continue;
        }
        // Compared against a continuation page's head, because that is where the row would go
        // next.
        if (h <= fresh_room - head_height(true) + EPS)
            break;  // moves to the next page whole
        // The row is taller than a page, so as many units as fit are placed; when m is 0, the row
        // stays for the next page.
        const std::size_t m = units_fitting(row, _unit, top - bottom);
        if (m > 0) {
            row.draw(doc, x, top, _unit, _unit + m, on_page % 2 == 1);
            top -= row.height(_unit, _unit + m);
            _unit += m;
        }
        break;
    }
    // `done` counts every row, not only those up to row_limit; `placed` is true because the head
    // has been drawn.
    return {top - _gap_after, _next >= _rows.size(), true};
}

double TableColumn::height() const
{
    double h = head_height(false) + _gap_after;
    for (const auto& row : _rows)
        h += row->height(0, row->units());
    return h;
}

// ---- sections

bool TableSection::place(Flow& flow)
{
    if (_done)
        return true;
    double y = flow.y;
    // The gap before is skipped when the table starts at the top of a page, and on continuation
    // pieces.
    if (!_column.started() && !flow.at_page_top())
        y -= _gap_before;
    const TableColumn::Placed placed = _column.place(flow.doc(), MARGIN, y, flow.fresh_room(), NO_LIMIT);
    // When nothing is drawn, flow.y stays where it was.
    if (placed.placed)
        flow.y = placed.y_end;
    _done = placed.done;
    return _done;
}

bool ColumnsSection::place(Flow& flow)
{
    const std::size_t limit = flow.page() == 1 ? _first_page_rows : NO_LIMIT;
    const double y = flow.y;
    const double fresh = flow.fresh_room();
    // Ends at the lower of the two columns, so the next section starts below the longer one.
    double end = y;
    bool placed = false;
    if (!_left_done) {
        // Both columns are tried on each call; a finished column is not drawn again.
        const TableColumn::Placed p = _left.place(flow.doc(), MARGIN, y, fresh, limit);
        _left_done = p.done;
        if (p.placed)
            end = std::min(end, p.y_end);
        placed = placed || p.placed;
    }
    if (!_right_done) {
        const TableColumn::Placed p = _right.place(flow.doc(), MARGIN + COL_W + COL_GAP, y, fresh, limit);
        _right_done = p.done;
        if (p.placed)
            end = std::min(end, p.y_end);
        placed = placed || p.placed;
    }
    if (placed)
        flow.y = end - 1 * MM;
    // When either column still has rows, place_all turns the page and both are retried.
    return _left_done && _right_done;
}

double ColumnsSection::height() const
{
    return std::max(_left.height(), _right.height()) + 1 * MM;
}

BoxedTextSection::BoxedTextSection(BarLabel bar, Shaped text, Rgb fill,
    std::function<double(std::size_t)> whole_height, double gap_before, double gap_after)
    : _bar(std::move(bar)),
      _text(std::move(text)),
      _fill(fill),
      _whole_height(std::move(whole_height)),
      _gap_before(gap_before),
      _gap_after(gap_after)
{
}

double BoxedTextSection::height() const
{
    return _gap_before + (_bar.first ? bar_height(_bar.first) + (SECTION - BAR_H) : 0)
        + _whole_height(lines()) + _gap_after;
}

bool BoxedTextSection::place(Flow& flow)
{
    if (_done)
        return true;
    // Box height for k lines: 3.5 mm each plus 4 mm, e.g. 3 lines give 14.5 mm.
    const auto piece_height = [](std::size_t k) { return static_cast<double>(k) * LINE_H + 4 * MM; };
    double y = flow.y;
    if (!_started && !flow.at_page_top())
        y -= _gap_before;
    const Shaped& label = _started ? _bar.continued : _bar.first;
    const double head = label ? bar_height(label) + (SECTION - BAR_H) : 0;
    const std::size_t left = lines() - _line;
    // The first piece takes its height from the caller's whole_height; a remainder uses
    // piece_height.
    const double whole = _started ? piece_height(left) : _whole_height(lines());
    const double bottom = CONTENT_BOTTOM;

    std::size_t count = left;
    double box_h = whole;
    if (y - head - whole < bottom - EPS) {
        if (whole <= flow.fresh_room() - head + EPS)
            return false;  // moves to the next page whole
        const double room = y - head - bottom;
        // For 20 mm of room, (20 − 4) / 3.5 = 4.57, so 4 lines are placed in an 18 mm box; less
        // room than one line gives 0.
        count = room < piece_height(1) - EPS
            ? 0
            : static_cast<std::size_t>(std::floor((room - 4 * MM) / LINE_H + EPS));
        count = std::min(count, left);
        if (count == 0)
            return false;
        box_h = piece_height(count);
    }
    if (label)
        y = draw_bar(flow.doc(), MARGIN, y, FULL_W, label);
    flow.doc().box(MARGIN, y - box_h, FULL_W, box_h, _fill, RULE, OUTLINE_W);
    flow.doc().text(_text, MARGIN + 2, y - 4 * MM, Align::Left, BLACK, LINE_H, _line, _line + count);
    _line += count;
    _started = true;
    _done = _line >= lines();
    // The gap after is added only below the last piece.
    flow.y = y - box_h - (_done ? _gap_after : 0);
    return _done;
}

bool FixedSection::place(Flow& flow)
{
    // At the top of a page the block is drawn even when it overflows, so place_all never throws
    // for it.
    if (flow.y - _height < CONTENT_BOTTOM - EPS && !flow.at_page_top())
        return false;
    _draw(flow.y);
    flow.y -= _height + _gap_after;
    return true;
}

}  // namespace zarn::sheet
