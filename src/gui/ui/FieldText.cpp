/*
 * Reads and counts a plain-text field's content from the document's raw text, and handles the
 * line-breaking and tab keys that multi-line fields share.
 */
#include "ui/FieldText.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

#include <algorithm>

namespace zarn {

QString field_text(const QPlainTextEdit& field)
{
    QString text = field.document()->toRawText();
    // Raw text separates blocks with U+2029; only those become "\n", while line separators and
    // no-break spaces stay.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

int logical_lines(const QPlainTextEdit& field)
{
    const QTextDocument* doc = field.document();
    const int separators = static_cast<int>(doc->toRawText().count(QChar::LineSeparator));
    // An empty document still has one block, and the max keeps the result at 1 or more.
    return std::max(1, doc->blockCount() + separators);
}

bool handle_line_keys(QPlainTextEdit& field, const QKeyEvent* event)
{
    if (field.isReadOnly())
        return false;
    // The keypad flag is masked out so that the keypad Enter matches like the main Return key.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::ShiftModifier) {
        field.insertPlainText(QStringLiteral("\n"));
        field.ensureCursorVisible();
        return true;
    }
    if (event->key() == Qt::Key_Tab && mods == Qt::ControlModifier) {
        field.insertPlainText(QStringLiteral("\t"));
        return true;
    }
    return false;
}

}  // namespace zarn
