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

void fit_wrap(QPlainTextEdit& field, const QString& text)
{
    const QTextOption::WrapMode wanted =
        has_long_run(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (field.wordWrapMode() != wanted)
        field.setWordWrapMode(wanted);
}

}  // namespace zarn
