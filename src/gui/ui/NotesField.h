#pragma once
// A multi-line notes field bound to a text cell, between 3 and 15 lines high by the
// number of lines of its content. Every change of its content reaches the cell at
// once, however it came (typing, the context menu's paste and undo, a drop), so the
// cell is current whenever anything reads it; the cell decides whether a change
// marks the character unsaved. Tab and Shift+Tab move the focus.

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
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void _on_text_changed();
    void _write_cell();
    void _fit_height();
    void _outline(bool focused);

    ObservableText& _cell;
    int _width_chars;
    int _lines = MIN_LINES;
    // The cell text last shown or written, and the field's content for it: the field
    // turns CR LF into a paragraph break, so the two can differ without any edit.
    QString _shown_cell;
    QString _shown_content;
    bool _showing = false;
};

}  // namespace zarn
