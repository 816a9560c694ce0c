#pragma once
// The content of the Summary page: lines across the full width (headings), thin
// rules, and panels holding text cells side by side, stacked top to bottom. The
// widget measures and paints the texts itself, with no widget per text: a page of
// thousands of entries would otherwise make thousands of labels, each made, shown,
// measured and deleted again on every refresh. Painting covers only the rows in
// the area to paint, and each text is measured once per font (a cache that outlives
// a refresh), so a refresh of unchanged content shapes no text at all.
//
// Screen readers see every text as a static text child of the widget
// (SummaryRowsAccessible), in reading order, with its place on the screen.
//
// A panel is indented on both sides and keeps 1 px free above and below, with 2 px
// of its own colour around its cells. A cell is as wide as its fixed width, or as
// its text (less, when such texts do not fit the row); a filling cell takes the
// width left. A text longer than its cell wraps
// inside it, at spaces where it can and anywhere in a long unbroken run, and the row
// grows to hold it: nothing is cut. Cells stand in reading order, from the right in
// a right-to-left layout, and every text starts at the page's leading edge unless
// it is centred.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QTextLayout;

namespace zarn {

class SummaryRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int PANEL_GAP = 1;  // free space above and below a panel
    static constexpr int PANEL_PAD = 2;  // panel colour above and below its cells

    // One text cell: what it shows and how.
    struct Text {
        QString text;
        QFont font;
        QColor colour;
        QMargins margins;  // space inside the cell around the text
        int width = -1;  // the cell's fixed width, margins included; -1: as wide as its text
        bool fill = false;  // takes the width the other cells leave
        // As wide as its text while the row has room; narrower, and wrapping, when
        // the row's texts do not fit.
        bool shrink = false;
        bool centred = false;
    };

    SummaryRows(QWidget* parent, const QColor& panel);
    ~SummaryRows() override;

    // Empties the widget for new rows (the measures of texts seen before are kept).
    void clear();
    void set_panel_colour(const QColor& panel);
    // A text across the full width.
    void add_line(const Text& text);
    // A rule `thickness` pixels high, `side` pixels in from both sides, with space
    // above and below it.
    void add_rule(int thickness, const QColor& colour, int side, int above, int below);
    // A panel `indent` pixels in from both sides, holding the texts in order.
    void add_row(int indent, std::initializer_list<Text> texts);
    // Free space below the last row.
    void set_bottom_space(int pixels);
    // Lays the rows out and paints them again, after the rows were replaced.
    void finish();

    int row_count() const { return static_cast<int>(_rows.size()); }
    int text_count() const { return static_cast<int>(_cells.size()); }
    QString text(int index) const;
    // Where the text stands in this widget (the area its lines cover).
    QRect text_rect(int index) const;
    // The text at that point of this widget, or -1.
    int text_at(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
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
    struct Cell {
        Text text;
        int font;  // index into _fonts
        QSize natural;  // the text on one line
    };
    // Where a cell stands at the measured width: its box, and the area for its text.
    struct Place {
        QRect box;
        int lines_height;  // the height the text's lines take in the box
        bool wraps;
    };

    void add(const Row& row);
    void add_cell(const Text& text);
    int font_index(const QFont& font);
    QSize natural_size(int font, const QString& text);
    // The cell's width before the row shares out its room: fixed, or its text's.
    static int own_width(const Cell& cell);
    // The height of the text's lines at that width (one line when it fits).
    int lines_height(const Cell& cell, int room) const;
    // Works out each row's top and each cell's place for that width (kept until the
    // rows change). _tops has one entry more than _rows: the bottom of the last row.
    void measure(int width) const;
    int panel_height(const Row& row, int width) const;
    void place_panel(const Row& row, int top, int height, int width) const;
    // Sets the cell's text in lines `room` pixels wide; returns their height.
    qreal lay_out(QTextLayout& layout, const Cell& cell, int room) const;
    void forget_measures();
    void forget_accessible_children();

    QColor _panel;
    std::vector<Row> _rows;
    std::vector<Cell> _cells;
    int _bottom = 0;

    // The fonts in use and, per font, the one-line size of every text measured.
    std::vector<QFont> _fonts;
    std::vector<QHash<QString, QSize>> _natural;

    mutable int _measured_width = -1;
    mutable std::vector<int> _tops;
    mutable std::vector<Place> _places;  // per cell, at _measured_width

    friend class SummaryRowsAccessible;
    // The accessibility children made so far, by cell (0: none yet).
    std::vector<unsigned> _accessible_ids;
};

}  // namespace zarn
