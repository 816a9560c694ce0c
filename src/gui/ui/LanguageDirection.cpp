/*
 * Derives the layout direction from a language code through Qt's locale tables and sets it
 * application-wide. The arrow and isolate helpers read the application's current direction, so
 * their results follow whatever apply_language_direction last set.
 */
#include "ui/LanguageDirection.h"

#include "rules/RuleTables.h"

#include <QApplication>
#include <QLocale>

namespace zarn {

Qt::LayoutDirection layout_direction_for(const std::string& code)
{
    const QLocale::Language language = QLocale::codeToLanguage(QString::fromStdString(code));
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return Qt::LeftToRight;
    return QLocale(language).textDirection();
}

void apply_language_direction()
{
    const Qt::LayoutDirection direction = layout_direction_for(rules().LANG);
    // Set only on a change, so switching between two languages of the same direction leaves the
    // layout alone.
    if (QApplication::layoutDirection() != direction)
        QApplication::setLayoutDirection(direction);
}

QString disclosure_arrow(bool open)
{
    if (open)
        return QStringLiteral("▼");
    return QApplication::isRightToLeft() ? QStringLiteral("◀") : QStringLiteral("▶");
}

QString keep_left_to_right(const QString& text)
{
    if (!QApplication::isRightToLeft() || text.isEmpty())
        return text;
    return QChar(u'\u2066') + text + QChar(u'\u2069');
}

}  // namespace zarn
