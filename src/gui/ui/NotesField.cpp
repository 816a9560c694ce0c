#include "ui/NotesField.h"

#include "ui/Look.h"
#include "ui/FieldText.h"
#include "ui/FieldWrap.h"
#include "ui/InputLook.h"
#include "ui/ScrollRegion.h"
#include "util/QtText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace zarn {

NotesField::NotesField(QWidget* parent, ObservableText& cell, int width_chars)
    : QPlainTextEdit(parent), _cell(cell), _width_chars(width_chars)
{
    setFont(look::georgia(9));
    // A word longer than the line (a web address) breaks anywhere rather than being cut.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    const InputColours colours = InputColours::current();
    apply_input_look(this, colours);
    apply_input_look(viewport(), colours);
    _outline(false);
    show_cell();
    connect(this, &QPlainTextEdit::textChanged, this, &NotesField::_on_text_changed);
    // The page follows the line being written, also when the field grows at the
    // bottom of the window.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (hasFocus())
            bring_into_sight(this);
    });
}

int NotesField::shown_lines() const
{
    return _lines;
}

void NotesField::show_cell()
{
    const QString text = qs(_cell.get());
    if (text != _shown_cell || field_text(*this) != _shown_content) {
        _showing = true;
        if (field_text(*this) != text) {
            if (wrap_changes(*this, text))
                setPlainText(QString());
            fit_wrap(*this, text);
            setPlainText(text);
        }
        _showing = false;
        _shown_cell = text;
        _shown_content = field_text(*this);
    }
    _fit_height();
}

void NotesField::_on_text_changed()
{
    if (!_showing)
        _write_cell();
}

void NotesField::_write_cell()
{
    // Content still as the cell gave it (a note with CR LF line ends shows them as
    // paragraph breaks) is no edit: the cell keeps its text.
    const QString content = field_text(*this);
    if (content != _shown_content) {
        _shown_cell = content;
        _shown_content = content;
        fit_wrap(*this, content);
        _cell.set(content.toStdString());
    }
    _fit_height();
}

void NotesField::_fit_height()
{
    // Logical lines, not the wrapped lines on screen.
    const int lines = logical_lines(*this);
    _lines = std::clamp(lines, MIN_LINES, MAX_LINES);
    const int margins = static_cast<int>(document()->documentMargin() * 2) + frameWidth() * 2
        + contentsMargins().top() + contentsMargins().bottom();
    setFixedHeight(fontMetrics().lineSpacing() * _lines + margins);
    updateGeometry();
}

QSize NotesField::sizeHint() const
{
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * _width_chars
        + static_cast<int>(document()->documentMargin() * 2) + frameWidth() * 2;
    return {width, height()};
}

void NotesField::_outline(bool focused)
{
    // The plain box frame is drawn in the WindowText colour: BORDER, ACCENT with focus.
    QPalette pal = palette();
    const QColor outline(look::colour(focused ? look::Role::ACCENT : look::Role::BORDER));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, outline);
    setPalette(pal);
}

void NotesField::insertFromMimeData(const QMimeData* source)
{
    // A pasted long run is laid out in the wrap that stays linear.
    if (source && source->hasText() && has_long_run(source->text()))
        fit_wrap(*this, source->text());
    QPlainTextEdit::insertFromMimeData(source);
}

void NotesField::keyPressEvent(QKeyEvent* event)
{
    if (!handle_line_keys(*this, event))
        QPlainTextEdit::keyPressEvent(event);
}

void NotesField::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    _write_cell();
    if (hasFocus())
        bring_into_sight(this);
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
    _write_cell();
}

}  // namespace zarn
