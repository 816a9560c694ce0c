#pragma once
// The content of the Summary page: lines across the full width (headings), thin
// rules, and panels holding cells side by side, stacked top to bottom and laid out
// by this widget itself in one pass over its rows. A layout per row would cost every
// row's own layout request on top of the column's: time quadratic in the rows for a
// character of thousands of entries; here a layout pass is linear, and the row
// heights are worked out once per width. The cells live in blocks of a few rows,
// not all side by side: the toolkit looks through all the siblings of a widget that
// moves or is painted, so thousands of siblings would make a layout or a paint
// quadratic again.
//
// Rows are added once, while the widget is hidden; the caller makes each row's
// cells as children of cell_parent() and then adds the row. A panel is indented on
// both sides and keeps 1 px free
// above and below, with 2 px of its own colour around its cells; each cell is as
// wide as its size hint (a fixed width where one is set), and a filling cell takes
// the width left and the height its text needs in it (wrapped text). Cells stand in
// reading order: from the right in a right-to-left layout.

#include <QColor>
#include <QWidget>

#include <initializer_list>
#include <vector>

namespace zarn {

class SummaryRows : public QWidget {
public:
    static constexpr int PANEL_GAP = 1;  // free space above and below a panel
    static constexpr int PANEL_PAD = 2;  // panel colour above and below its cells

    struct Cell {
        QWidget* widget;
        bool fill = false;
    };

    SummaryRows(QWidget* parent, const QColor& panel);

    // The parent for the cells of the next row.
    QWidget* cell_parent();
    // A widget across the full width, as high as its size hint.
    void add_line(QWidget* widget);
    // A rule `thickness` pixels high, `side` pixels in from both sides, with space
    // above and below it.
    void add_rule(int thickness, const QColor& colour, int side, int above, int below);
    // A panel `indent` pixels in from both sides, holding the cells in order.
    void add_row(int indent, std::initializer_list<Cell> cells);
    // Free space below the last row.
    void set_bottom_space(int pixels);

    int row_count() const { return static_cast<int>(_rows.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Kind { Line, Rule, Panel };
    struct Row {
        Kind kind;
        int indent;  // Rule, Panel: from both sides
        int above;  // Rule: space above the line
        int thickness;  // Rule: the line
        int below;  // Rule: space below the line
        std::size_t first;  // Line, Panel: the first of its cells
        std::size_t count;
        QColor colour;  // Rule: the line's colour
    };

    // Works out each row's top for that width (cached until the rows or their cells
    // change). _tops has one entry more than _rows: the bottom of the last row.
    void measure(int width) const;
    int panel_height(const Row& row, int width) const;
    // The widths of a panel's cells at that width, into _widths from row.first.
    void cell_widths(const Row& row, int width) const;
    void place();
    void forget_measures();
    void add(const Row& row);

    QColor _panel;
    std::vector<Row> _rows;
    std::vector<Cell> _cells;
    // Blocks of BLOCK_ROWS rows, in order: block b holds rows from b * BLOCK_ROWS.
    static constexpr std::size_t BLOCK_ROWS = 32;
    std::vector<QWidget*> _blocks;
    int _bottom = 0;

    mutable int _measured_width = -1;
    mutable std::vector<int> _tops;
    mutable std::vector<int> _widths;  // per cell, at _measured_width
};

}  // namespace zarn
