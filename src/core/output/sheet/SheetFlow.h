#pragma once
// Placing the sheet's sections on pages. A section is placed from the flow's y
// downwards, as much of it as fits above the bottom margin; what is left continues on
// a continuation page (same header band, the section bar repeated as "… (continued)",
// the table heading repeated). A table row moves to the next page whole, unless it is
// taller than a page: then it is divided between its lines. A sheet whose content
// fits the page plan (SheetPlan) is placed exactly where that plan puts it.

#include "output/sheet/SheetDocument.h"
#include "output/sheet/SheetLayout.h"
#include "output/sheet/TextShaper.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace zarn::sheet {

inline constexpr std::size_t NO_LIMIT = std::numeric_limits<std::size_t>::max();

class Flow {
public:
    // `header(first)` draws the header band of a new page.
    Flow(SheetDocument& doc, std::function<void(bool first)> header);

    SheetDocument& doc() { return _doc; }
    double y = CONTENT_TOP;

    // Page 1, with the point boxes in its header.
    void first_page();
    // A continuation page: its header, then the prelude (a mecha's title bar).
    void next_page();
    int page() const { return _doc.page_count(); }

    // Drawn below the header of every continuation page until cleared: draws at the
    // given top and returns the y below it.
    void set_prelude(std::function<double(double top)> draw, double height);
    void clear_prelude();

    double room() const { return y - CONTENT_BOTTOM; }
    // The room of a continuation page below its header and prelude.
    double fresh_room() const { return CONTENT_TOP - _prelude_height - CONTENT_BOTTOM; }
    // Nothing placed yet on this page below its header and prelude.
    bool at_page_top() const { return y >= _page_top - 1e-9; }

private:
    SheetDocument& _doc;
    std::function<void(bool first)> _header;
    std::function<double(double top)> _prelude;
    double _prelude_height = 0;
    double _page_top = CONTENT_TOP;
};

class Section {
public:
    virtual ~Section() = default;
    // Places from flow.y down as much as fits on the page and moves flow.y below it;
    // true when the whole section is placed.
    virtual bool place(Flow& flow) = 0;
    // The height of the whole section placed in one piece.
    virtual double height() const = 0;
};

// Places the section, on as many continuation pages as it needs.
void place_all(Flow& flow, Section& section);

// One row of a table, in units (its lines) that can be divided between pages.
class Row {
public:
    virtual ~Row() = default;
    virtual std::size_t units() const = 0;
    // The height of the piece that shows units [from, to).
    virtual double height(std::size_t from, std::size_t to) const = 0;
    virtual void draw(
        SheetDocument& doc, double x, double top, std::size_t from, std::size_t to, bool alternate) const = 0;
};
using Rows = std::vector<std::unique_ptr<Row>>;

// A section bar's label, with its text for a continuation page.
struct BarLabel {
    Shaped first;
    Shaped continued;
};

struct Heading {
    double offset;  // from the table's left edge
    Shaped text;
};

// A section bar, an optional heading row and rows, in one column of the page.
class TableColumn {
public:
    TableColumn(BarLabel bar, std::vector<Heading> headings, double width, Rows rows, double gap_after);

    struct Placed {
        double y_end;  // where the next element starts
        bool done;  // every row placed
        bool placed;  // anything drawn on this page
    };
    // Places at (x, y) on the current page; at most the rows before row_limit.
    Placed place(SheetDocument& doc, double x, double y, double fresh_room, std::size_t row_limit);
    double height() const;
    bool started() const { return _started; }

private:
    double head_height(bool continued) const;
    double draw_head(SheetDocument& doc, double x, double y, bool continued) const;

    BarLabel _bar;
    std::vector<Heading> _headings;
    double _width;
    Rows _rows;
    double _gap_after;
    double _heading_h = 0;
    std::size_t _next = 0;  // the first row not placed whole
    std::size_t _unit = 0;  // of that row, the first unit not placed
    bool _started = false;
};

// A full-width table: weapons, skills.
class TableSection : public Section {
public:
    TableSection(TableColumn column, double gap_before) : _column(std::move(column)), _gap_before(gap_before)
    {
    }
    bool place(Flow& flow) override;
    double height() const override { return _gap_before + _column.height(); }

private:
    TableColumn _column;
    double _gap_before;
    bool _done = false;
};

// Attributes beside defects, each column continuing on its own.
class ColumnsSection : public Section {
public:
    // first_page_rows: at most this many rows of each column on page 1.
    ColumnsSection(TableColumn left, TableColumn right, std::size_t first_page_rows = NO_LIMIT)
        : _left(std::move(left)), _right(std::move(right)), _first_page_rows(first_page_rows)
    {
    }
    bool place(Flow& flow) override;
    double height() const override;

private:
    TableColumn _left, _right;
    std::size_t _first_page_rows;
    bool _left_done = false, _right_done = false;
};

// A text in an outlined box across the full width, under an optional section bar:
// the character details, the equipment notes, a mecha's details. Its lines stand
// 3.5 mm apart, the first 4 mm below the box's top.
class BoxedTextSection : public Section {
public:
    // whole_height(lines): the box's height when the text stands in one piece.
    BoxedTextSection(BarLabel bar, Shaped text, Rgb fill, std::function<double(std::size_t)> whole_height,
        double gap_before, double gap_after);
    bool place(Flow& flow) override;
    double height() const override;

private:
    std::size_t lines() const { return _text ? _text->line_count() : 0; }

    BarLabel _bar;
    Shaped _text;
    Rgb _fill;
    std::function<double(std::size_t)> _whole_height;
    double _gap_before, _gap_after;
    std::size_t _line = 0;
    bool _started = false;
    bool _done = false;
};

// A block of fixed height drawn in one piece (the stat strip).
class FixedSection : public Section {
public:
    FixedSection(double height, double gap_after, std::function<void(double top)> draw)
        : _height(height), _gap_after(gap_after), _draw(std::move(draw))
    {
    }
    bool place(Flow& flow) override;
    double height() const override { return _height + _gap_after; }

private:
    double _height, _gap_after;
    std::function<void(double top)> _draw;
};

// Drawing helpers shared by the sections and the page parts.
double bar_height(const Shaped& label);
// A section bar at (x, y), w wide; returns where the next element starts (1 mm below).
double draw_bar(SheetDocument& doc, double x, double y, double w, const Shaped& label);

}  // namespace zarn::sheet
