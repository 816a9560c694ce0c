#pragma once
// The integer spin box of the widget kit. It shows and edits a cell's text like an
// entry, so typed text is never refused; its arrows step the value by one within a
// range. After every write of the cell its outline tells whether the text reads as
// a whole number (BORDER) or not (RED_C); it starts with BORDER whatever the cell
// holds. With keyboard focus the outline is ACCENT.

#include "ui/CellBinding.h"
#include "ui/InputLook.h"

#include <QAbstractSpinBox>

namespace zarn {

class IntSpinBox : public QAbstractSpinBox {
    Q_OBJECT
    // What accessibility tools read and set as the spin box's value and range.
    Q_PROPERTY(int value READ value WRITE set_value)
    Q_PROPERTY(int minimum READ lowest)
    Q_PROPERTY(int maximum READ highest)
public:
    IntSpinBox(
        QWidget* parent, TextCellRef cell, int width_chars, const QFont& font, int lowest, int highest);

    // Points the spin box at another cell; the outline then follows that cell and
    // starts again at BORDER, and the undo history of typing starts empty.
    void set_cell(TextCellRef cell);
    TextCellRef cell() const { return _binding.cell(); }

    void set_range(int lowest, int highest);
    int lowest() const { return _lowest; }
    int highest() const { return _highest; }
    // The shown text read as a whole number (0 when it is none, as the totals read it);
    // set_value writes the number's text into the cell.
    int value() const;
    void set_value(int value);

    // True after a write of the cell left text that is no whole number.
    bool marked_invalid() const { return _invalid; }
    // The outline colour as painted now.
    QColor outline_colour() const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _on_cell_written();
    void _show_cell(bool rebound = false);
    void _place_editor();

    CellBinding _binding;
    InputColours _colours;
    QColor _arrow_bg;
    int _width_chars;
    int _lowest;
    int _highest;
    bool _invalid = false;
};

}  // namespace zarn
