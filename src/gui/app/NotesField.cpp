/*
 * Binds a plain-text editor to an observable text cell. The constructor and show_cell copy the
 * cell into the field; key releases and focus loss copy the field back into the cell. After either
 * direction, _fit_height sizes the field by its logical line count. content_of is how the field's
 * text is read for both comparing and writing, so both see the same characters.
 */
#include "app/NotesField.h"

#include "app/Look.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace zarn {

namespace {
QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// The field's text exactly as typed. toPlainText() would turn no-break spaces and
// line separators into plain spaces and newlines, so merely leaving the field would
// rewrite a note and mark the character unsaved.
QString content_of(const QPlainTextEdit& field)
{
    QString text = field.document()->toRawText();
    // The raw text separates blocks with Unicode paragraph separators; only those become newlines,
    // leaving every other character as typed.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}
} // namespace

NotesField::NotesField(QWidget* parent, ObservableText& cell, int width_chars)
    : QPlainTextEdit(parent), _cell(cell), _width_chars(width_chars)
{
    setFont(look::georgia(9));
    setWordWrapMode(QTextOption::WordWrap);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    _outline(false);
    setPlainText(qs(_cell.get()));
    _fit_height();
}

int NotesField::shown_lines() const
{
    return _lines;
}

void NotesField::show_cell()
{
    const QString text = qs(_cell.get());
    // The text is set only when it differs, since setPlainText replaces the whole document, cursor
    // position included.
    if (content_of(*this) != text)
        setPlainText(text);
    _fit_height();
}

void NotesField::_write_cell()
{
    _cell.set(content_of(*this).toStdString());
    _fit_height();
}

void NotesField::_fit_height()
{
    // Logical lines, not the wrapped lines on screen.
    const int lines = document()->blockCount();
    // An empty note has one block and shows 3 lines; a 20-line note shows 15, with both scroll
    // bars off.
    _lines = std::clamp(lines, MIN_LINES, MAX_LINES);
    const int margins = static_cast<int>(document()->documentMargin() * 2) + frameWidth() * 2
                        + contentsMargins().top() + contentsMargins().bottom();
    // The height is the line spacing times the clamped count, plus the document margin and frame
    // on both sides and the top and bottom contents margins.
    setFixedHeight(fontMetrics().lineSpacing() * _lines + margins);
    updateGeometry();
}

QSize NotesField::sizeHint() const
{
    // The width is width_chars widths of the digit '0' plus margins and frame; the height is
    // whatever _fit_height fixed.
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * _width_chars
                      + static_cast<int>(document()->documentMargin() * 2) + frameWidth() * 2;
    return {width, height()};
}

void NotesField::_outline(bool focused)
{
    // The border takes the accent colour while the field has the focus, the border colour
    // otherwise.
    setStyleSheet(QStringLiteral("QPlainTextEdit{background:%1;color:%2;border:1px solid %3;}")
                      .arg(look::colour("ENTRY_BG"), look::colour("TEXT"),
                           look::colour(focused ? "ACCENT" : "BORDER")));
}

void NotesField::keyReleaseEvent(QKeyEvent* event)
{
    // The base class handles the release first; then the field's whole text goes to the cell.
    QPlainTextEdit::keyReleaseEvent(event);
    _write_cell();
}

void NotesField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    _outline(true);
}

void NotesField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    _outline(false);
    // Leaving the field writes its text once more, so an edit made without a key release still
    // reaches the cell.
    _write_cell();
}

} // namespace zarn
