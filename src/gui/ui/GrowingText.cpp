/*
 * Binds a plain-text field both ways to a text cell and keeps its own undo history.
 * _on_contents_change compares each new content with _shadow to decide whether the edit starts a
 * new step. _on_text_changed writes user edits to the cell unless _showing is set. The binding's
 * callback _on_cell_written replaces the content when the cell changes elsewhere. _restore
 * rewrites the document for undo and redo with _restoring set, so it only moves the shadow. Each
 * path ends in _recompute_height, which fixes the height to the number of logical lines.
 */
#include "ui/GrowingText.h"

#include "ui/FieldText.h"
#include "ui/FieldWrap.h"
#include "ui/Fonts.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

namespace zarn {

namespace {
constexpr int DOC_MARGIN = 2;
}

GrowingText::GrowingText(QWidget* parent, TextCellRef cell, int width_chars, const QFont& font)
    : QPlainTextEdit(parent), _colours(InputColours::current()), _width_chars(width_chars)
{
    setFont(font);
    setUndoRedoEnabled(false);  // the field keeps its own, bounded history
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setTabChangesFocus(true);
    document()->setDocumentMargin(DOC_MARGIN);
    apply_input_look(this, _colours);
    apply_input_look(viewport(), _colours);
    _set_outline(_colours.border);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(document(), &QTextDocument::contentsChange, this, &GrowingText::_on_contents_change);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingText::_on_text_changed);
    set_cell(cell);
}

void GrowingText::set_cell(TextCellRef cell)
{
    _binding.unbind();
    if (cell.valid())
        _replace_content(QString::fromStdString(cell.text()));
    // Cleared after the replacement, which pushed a step holding the previous content.
    _undo.clear();
    _redo.clear();
    _last_kind = EditKind::None;
    if (cell.valid()) {
        QPointer<GrowingText> self(this);
        // The QPointer turns null if the field is deleted, so a later cell write does not call
        // into it.
        _binding.bind(cell, [self] {
            if (self)
                self->_on_cell_written();
        });
    }
    _recompute_height();
}

void GrowingText::_replace_content(const QString& text)
{
    // A replacement counts as one step of its own. It shows the cell's text and is no
    // edit of it: the field may show the text otherwise (CR LF as a paragraph break),
    // and the cell keeps its own form.
    _last_kind = EditKind::Replace;
    _showing = true;
    // The wrap is fitted before inserting, so a long run is never laid out in the word-boundary
    // wrap.
    fit_wrap(*this, text);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    _showing = false;
    _shown_cell = text;
    // The two strings are kept apart so later checks can tell a real edit from the field's own
    // rendering of the cell.
    _shown_content = field_text(*this);
    _last_kind = EditKind::None;
}

void GrowingText::_on_contents_change(int, int, int)
{
    const QString now = field_text(*this);
    // When only formats or block separators changed, or a restore is running, the shadow just
    // follows and no step is recorded.
    if (_restoring || now == _shadow.text) {
        _shadow.text = now;
        return;
    }
    // Where the edit happened, from the texts themselves: the document's own change
    // report also counts its block separator and format changes.
    const QString& before = _shadow.text;
    int start = 0;
    const int common = static_cast<int>(std::min(before.size(), now.size()));
    // Common prefix: for "abc" becoming "abXc", start is 2.
    while (start < common && before[start] == now[start])
        ++start;
    const int delta = static_cast<int>(now.size() - before.size());
    EditKind kind = EditKind::Replace;
    if (_last_kind != EditKind::Replace) {
        int tail = 0;
        const int shorter = static_cast<int>(std::min(before.size(), now.size()));
        // Common suffix, not overlapping the prefix. Here the tail is 1 ("c"), and start + tail
        // equals the old length 3 with a delta of +1, so the edit is an Insert.
        while (tail < shorter - start && before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        if (delta > 0 && start + tail == before.size())
            kind = EditKind::Insert;
        else if (delta < 0 && start + tail == now.size())
            kind = EditKind::Delete;
    }

    // A run of typing, or of deleting, at one place is one step, as the user sees it.
    bool continues = kind != EditKind::Replace && kind == _last_kind;
    if (continues && kind == EditKind::Insert)
        continues = start == _last_end;
    if (continues && kind == EditKind::Delete)
        continues = start == _last_end || start - delta == _last_end;

    if (!continues) {
        // A new step saves the content before this edit, and the oldest step drops beyond
        // UNDO_STEPS.
        _undo.push_back(_shadow);
        while (static_cast<int>(_undo.size()) > UNDO_STEPS)
            _undo.pop_front();
    }
    _redo.clear();
    _last_end = kind == EditKind::Delete ? start : start + std::max(delta, 0);
    // During _replace_content the kind stays Replace, so every change inside the replacement ends
    // up in a single step.
    if (_last_kind != EditKind::Replace)
        _last_kind = kind;
    _shadow = {now, _last_end};
}

void GrowingText::_on_text_changed()
{
    TextCellRef c = _binding.cell();
    const QString content = field_text(*this);
    // Writes back only user edits to a bound cell that differ from what was last shown.
    if (!_showing && c.valid() && content != _shown_content) {
        _shown_cell = content;
        _shown_content = content;
        fit_wrap(*this, content);
        std::string text = content.toStdString();
        // Text already equal to the cell's is not written back.
        if (text != c.text())
            c.set_text(std::move(text));
    }
    _recompute_height();
}

void GrowingText::_on_cell_written()
{
    const QString text = QString::fromStdString(_binding.cell().text());
    // A write that matches the field only updates the record. Otherwise the content is replaced,
    // which pushes an undo step, so an outside write can be undone.
    if (text == field_text(*this)) {
        _shown_cell = text;
        _shown_content = text;
    } else if (text != _shown_cell || field_text(*this) != _shown_content) {
        _replace_content(text);
    }
    _recompute_height();
}

void GrowingText::insertFromMimeData(const QMimeData* source)
{
    // A pasted long run is laid out in the wrap that stays linear.
    if (source && source->hasText() && has_long_run(source->text()))
        fit_wrap(*this, source->text());
    // The wrap is only switched to the linear mode here before the base inserts; it is never
    // switched back here.
    QPlainTextEdit::insertFromMimeData(source);
}

void GrowingText::_restore(const Snapshot& snapshot)
{
    _restoring = true;
    fit_wrap(*this, snapshot.text);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(snapshot.text);
    _restoring = false;
    QTextCursor at = textCursor();
    // characterCount counts the final paragraph separator, so "abc" gives 4 and the position is
    // clamped to 3.
    at.setPosition(std::min<int>(snapshot.cursor, document()->characterCount() - 1));
    setTextCursor(at);
    _shadow = {field_text(*this), at.position()};
    // The next edit after undo or redo starts a step of its own.
    _last_kind = EditKind::None;
}

void GrowingText::undo_step()
{
    if (_undo.empty())
        return;
    Snapshot target = _undo.back();
    _undo.pop_back();
    // The current content and cursor are saved on the redo stack before going back.
    _redo.push_back({field_text(*this), textCursor().position()});
    _restore(target);
}

void GrowingText::redo_step()
{
    if (_redo.empty())
        return;
    Snapshot target = _redo.back();
    _redo.pop_back();
    _undo.push_back({field_text(*this), textCursor().position()});
    _restore(target);
}

bool GrowingText::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes the shortcut system deliver the key to keyPressEvent
        // instead of any shortcut bound to it.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void GrowingText::keyPressEvent(QKeyEvent* event)
{
    // Shift+Enter and Ctrl+Tab are taken first, so the base never sees them.
    if (handle_line_keys(*this, event))
        return;
    if (event->matches(QKeySequence::Undo)) {
        // The base's own undo is disabled, so these keys drive this history.
        undo_step();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redo_step();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingText::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    _recompute_height();
}

void GrowingText::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    _set_outline(_colours.focus);
}

void GrowingText::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    _set_outline(_colours.border);
    _recompute_height();
}

void GrowingText::_set_outline(const QColor& colour)
{
    QPalette pal = palette();
    // The colour is set in all three groups, so it holds whether the window is active or the field
    // is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, colour);
    setPalette(pal);
}

void GrowingText::_recompute_height()
{
    _lines = logical_lines(*this);
    // For 3 lines at 16 px spacing with a 1 px frame, the height is 48 + 4 + 2 + 4 = 58.
    const int h = _lines * fontMetrics().lineSpacing() + 2 * DOC_MARGIN + 2 * frameWidth() + 4;
    // setFixedHeight sets both the minimum and the maximum, so it is called only when either
    // differs.
    if (h != height() || minimumHeight() != h)
        setFixedHeight(h);
}

QSize GrowingText::sizeHint() const
{
    // The width is _width_chars digit widths plus the same margins, frame and padding as the
    // height.
    return QSize(char_width_px(font(), _width_chars) + 2 * DOC_MARGIN + 2 * frameWidth() + 4,
        _lines * fontMetrics().lineSpacing() + 2 * DOC_MARGIN + 2 * frameWidth() + 4);
}

QSize GrowingText::minimumSizeHint() const
{
    // The field can shrink to four digit widths but never below its content height.
    return QSize(char_width_px(font(), 4), sizeHint().height());
}

}  // namespace zarn
