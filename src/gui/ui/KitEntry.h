#pragma once
// The single-line entry of the widget kit: edits a cell's text two-way. Every
// keystroke writes the cell; every write of the cell shows in the entry.

#include "ui/CellBinding.h"
#include "ui/InputLook.h"

#include <QLineEdit>

namespace zarn {

class KitEntry : public QLineEdit {
    Q_OBJECT
public:
    KitEntry(QWidget* parent, TextCellRef cell, int width_chars, const QFont& font);

    // Points the entry at another cell (pooled list rows); the undo history of
    // typing starts empty.
    void set_cell(TextCellRef cell);
    TextCellRef cell() const { return _binding.cell(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _show_cell(bool rebound = false);

    CellBinding _binding;
    InputColours _colours;
    int _width_chars;
};

}  // namespace zarn
