#pragma once
// A multi-line notes field bound to a text cell, between 3 and 15 lines high by the
// number of lines of its content. Unlike the growing text field of the widget kit it
// writes its content to the cell on every key release and when it loses the focus,
// changed or not; the cell decides whether that counts as a change.

#include "model/Observable.h"

#include <QPlainTextEdit>

namespace zarn {

class NotesField : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int MIN_LINES = 3;
    static constexpr int MAX_LINES = 15;

    NotesField(QWidget* parent, ObservableText& cell, int width_chars);

    // Copies the cell's text into the field when the two differ; the cell's watcher.
    void show_cell();
    int shown_lines() const;
    QSize sizeHint() const override;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _write_cell();
    void _fit_height();
    void _outline(bool focused);

    ObservableText& _cell;
    int _width_chars;
    int _lines = MIN_LINES;
};

} // namespace zarn
