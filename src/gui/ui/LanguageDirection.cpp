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
    if (QApplication::layoutDirection() != direction)
        QApplication::setLayoutDirection(direction);
}

}  // namespace zarn
