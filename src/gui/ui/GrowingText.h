#pragma once
// The growing text field of the widget kit: a word-wrapping multi-line field bound
// two-way to a cell, as high as its content has lines (lines separated by newlines;
// wrapped display lines do not count), with its own undo history of 50 steps. The
// cell keeps exactly what was typed or written into it; Tab and Shift+Tab move the
// focus, Shift+Enter breaks the line as Enter does.

#include "ui/CellBinding.h"
#include "ui/InputLook.h"

#include <QPlainTextEdit>

#include <deque>

namespace zarn {

class GrowingText : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int UNDO_STEPS = 50;

    GrowingText(QWidget* parent, TextCellRef cell, int width_chars, const QFont& font);

    // Shows another cell's text and edits that cell from now on. The undo history
    // is cleared, so undo never brings the previous cell's text into the new one.
    void set_cell(TextCellRef cell);
    TextCellRef cell() const { return _binding.cell(); }

    // Height in lines (logical lines of the content, at least 1).
    int line_count() const { return _lines; }
    // Number of steps undo can go back.
    int undo_depth() const { return static_cast<int>(_undo.size()); }

    void undo_step();
    void redo_step();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Snapshot {
        QString text;
        int cursor = 0;
    };
    enum class EditKind { None, Insert, Delete, Replace };

    void _on_contents_change(int position, int removed, int added);
    void _on_text_changed();
    void _on_cell_written();
    void _replace_content(const QString& text);
    void _restore(const Snapshot& snapshot);
    void _recompute_height();
    void _set_outline(const QColor& colour);

    CellBinding _binding;
    InputColours _colours;
    int _width_chars;
    int _lines = 1;

    std::deque<Snapshot> _undo;
    std::deque<Snapshot> _redo;
    Snapshot _shadow;  // the content as of the last recorded change
    EditKind _last_kind = EditKind::None;
    int _last_end = -1;  // where the last edit left the cursor
    bool _restoring = false;
    // The cell text last shown or written, and the content the field holds for it;
    // while the field shows a cell's text, nothing is written back.
    QString _shown_cell;
    QString _shown_content;
    bool _showing = false;
};

}  // namespace zarn
