#pragma once
// The free-text details of a mecha: a word-wrapping text field whose height follows
// its content (2 to 10 lines). The text is written into the cell on every key
// release and when the field loses the focus; a write of the cell from elsewhere
// replaces the shown text.

#include "model/Observable.h"
#include "ui/CellBinding.h"

#include <QPlainTextEdit>

namespace zarn::editors {

class MechaDetailsBox : public QPlainTextEdit {
    Q_OBJECT
public:
    MechaDetailsBox(QWidget* parent, ObservableText& cell);

    // Lines the box is high now.
    int shown_lines() const { return _lines; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _write_back();
    void _fit_height();

    ObservableText& _cell;
    // Removes the watcher when the box goes, unless the cell went first.
    CellBinding _binding;
    int _lines = 2;
};

}  // namespace zarn::editors
