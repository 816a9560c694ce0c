/*
 * A plain text box bound to one text cell. It loads the cell's text at construction, writes its
 * own text back after every key release and on focus loss, and replaces its text when the cell is
 * written elsewhere with something different. After each load or write it sets a fixed height for
 * 2 to 10 lines.
 */
#include "editors/MechaDetailsBox.h"

#include "ui/ColourScheme.h"
#include "ui/FieldWrap.h"
#include "ui/Fonts.h"

#include <QKeyEvent>
#include <QTextBlock>

#include <algorithm>

namespace zarn::editors {

MechaDetailsBox::MechaDetailsBox(QWidget* parent, ObservableText& cell) : QPlainTextEdit(parent), _cell(cell)
{
    const ColourRoles& c = colours();
    setFont(kit_font(QStringLiteral("Georgia"), 9));
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QPlainTextEdit{color:%1;background:%2;border:1px solid %3;}")
                      .arg(c.TEXT, c.ENTRY_BG, c.BORDER));
    // The box is never narrower than 30 widths of the digit '0' in its font.
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    const QString initial = QString::fromStdString(_cell.get());
    fit_wrap(*this, initial);
    setPlainText(initial);
    _fit_height();
    _binding.bind(_cell, [this] {
        const QString text = QString::fromStdString(_cell.get());
        // A write-back from this box also reaches this watcher; the text is then equal, so
        // setPlainText, which would reset the cursor and the undo history, is skipped.
        if (text != toPlainText()) {
            fit_wrap(*this, text);
            setPlainText(text);
            _fit_height();
        }
    });
}

void MechaDetailsBox::keyPressEvent(QKeyEvent* event)
{
    // Tab leaves the field instead of typing a tab.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        // Tab moves the focus forward and Backtab moves it back.
        focusNextPrevChild(event->key() == Qt::Key_Tab);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MechaDetailsBox::keyReleaseEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    // The base class handles the key first, so the text written includes the key's effect.
    _write_back();
}

void MechaDetailsBox::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    _write_back();
}

void MechaDetailsBox::_write_back()
{
    // Once the cell is gone, nothing is written and the height is left as it is.
    if (!_binding.cell_alive())
        return;
    // A plain text field adds no line end of its own: the text is written as it stands.
    const QString text = toPlainText();
    fit_wrap(*this, text);
    _cell.set(text.toStdString());
    _fit_height();
}

void MechaDetailsBox::_fit_height()
{
    // blockCount counts paragraphs, not wrapped screen lines. One long wrapped paragraph gives 2
    // lines, and 12 paragraphs give 10.
    _lines = std::clamp(static_cast<int>(document()->blockCount()), 2, 10);
    // Room for the document margin on both sides, the frame on both sides and 2 px more.
    const int margins = static_cast<int>(document()->documentMargin() * 2) + 2 * frameWidth() + 2;
    setFixedHeight(fontMetrics().lineSpacing() * _lines + margins);
}

}  // namespace zarn::editors
