/*
 * Keeps at most one toolkit translator installed in the application. Each switch first removes and
 * frees the previous translator, then loads the toolkit's own "qtbase" translation for the
 * requested language from the toolkit's translations folder. The form without an argument passes
 * the language of the rules in force.
 */
#include "ui/ToolkitTranslation.h"

#include "rules/RuleTables.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace zarn {

namespace {

// The one translator this program installs; replaced on every switch.
std::unique_ptr<QTranslator>& installed()
{
    // A function-local static, so the translator outlives every call and stays alive for as long
    // as the application uses it.
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

bool apply_toolkit_translation(const std::string& code)
{
    std::unique_ptr<QTranslator>& current = installed();
    // The old translator goes before anything else, so every early return below leaves the
    // toolkit's texts in English.
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    const QLocale::Language language = QLocale::codeToLanguage(QString::fromStdString(code));
    // These languages need no translation file: the toolkit's built-in texts are already English,
    // and an unknown code maps to AnyLanguage.
    if (language == QLocale::AnyLanguage || language == QLocale::C || language == QLocale::English)
        return false;
    auto translator = std::make_unique<QTranslator>();
    // When no file matches, the new translator is dropped here, and the application is left with
    // no toolkit translator at all.
    if (!translator->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    return true;
}

void apply_toolkit_translation()
{
    apply_toolkit_translation(rules().LANG);
}

}  // namespace zarn
