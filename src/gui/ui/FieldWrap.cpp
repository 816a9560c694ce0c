/*
 * Picks a field's wrap mode from its text by scanning once for long runs of characters that are
 * not white space.
 */
#include "ui/FieldWrap.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextOption>

namespace zarn {

bool has_long_run(const QString& text)
{
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > LONG_RUN_CHARS) {
            return true;
        }
    }
    return false;
}

namespace {

QTextOption::WrapMode wrap_for(const QString& text)
{
    return has_long_run(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

}  // namespace

void fit_wrap(QPlainTextEdit& field, const QString& text)
{
    const QTextOption::WrapMode wanted = wrap_for(text);
    // Skipped when the mode already matches, because setting it lays the text out again.
    if (field.wordWrapMode() != wanted)
        field.setWordWrapMode(wanted);
}

bool wrap_changes(const QPlainTextEdit& field, const QString& text)
{
    return field.wordWrapMode() != wrap_for(text);
}

}  // namespace zarn
