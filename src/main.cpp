// zarn2nd: the desktop program. Start-up runs once, in this order: folders, start-up
// language, language list, rules of that language, colour scheme, main window, event
// loop. Each step either succeeds or ends the process with a message.

#include "app/ZARNApp.h"
#include "rules/RuleTables.h"
#include "rules/RulesConfig.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/LanguageList.h"
#include "startup/LanguageRules.h"
#include "startup/Prefs.h"
#include "startup/StartupLanguage.h"
#include "ui/ColourScheme.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"


#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Without a display Qt would abort with a message about platform plugins; say what
// is missing instead. An explicit platform (offscreen, wayland, ...) is left to Qt.
bool display_available()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// Stands in for the language installation dialog: says why no language can be used
// and where a rules file belongs. Returns false, as a cancelled dialog does.
bool explain_missing_language(const std::string& reason)
{
    QString text;
    if (!reason.empty())
        text += QString::fromStdString(reason) + QStringLiteral("\n\n");
    text += QStringLiteral("No usable language was found, so the program cannot start.\n\n"
                           "Copy a rules file (zarn2nd_config_<code>.toml) into this folder and start "
                           "the program again:\n%1")
                .arg(QString::fromStdString(zarn::CONFIG_DIR().string()));
    const auto offered = zarn::_bundled_tomls();
    if (!offered.empty()) {
        text += QStringLiteral("\n\nRules files shipped with the program:");
        for (const auto& file : offered)
            text += QStringLiteral("\n") + QString::fromStdString(file.string());
    }
    QMessageBox::warning(nullptr, QStringLiteral("ZARN 2nd Edition — Language Setup"), text);
    return false;
}

int report_apply_failure(const zarn::ApplyStatus& status, const std::string& code)
{
    if (status.is_formula_or_toml()) {
        const QString text = QStringLiteral(
                                 "The TOML configuration contains an unsafe formula:\n\n%1\n\n"
                                 "Only arithmetic expressions are allowed.\nThe application cannot start.")
                                 .arg(QString::fromStdString(status.error()));
        QMessageBox::critical(nullptr, QStringLiteral("Invalid formula in config"), text);
    } else {
        const QString text = QStringLiteral("The rules file of the language '%1' cannot be used:\n\n%2\n\n"
                                            "The application cannot start.")
                                 .arg(QString::fromStdString(code), QString::fromStdString(status.error()));
        QMessageBox::critical(nullptr, QStringLiteral("Cannot start"), text);
    }
    return 1;
}


} // namespace

int main(int argc, char** argv)
{
    if (!display_available()) {
        std::fprintf(stderr,
                     "zarn2nd: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                     "Start it from a desktop session, or under a virtual display: xvfb-run %s\n",
                     argc > 0 ? argv[0] : "zarn2nd");
        return 1;
    }

    QApplication app(argc, argv);
    zarn::install_font_substitutions();

    // 1. Folders.
    zarn::init_folders(zarn::running_executable(argc > 0 ? argv[0] : nullptr));

    // 2. Start-up language (the dialog, when it runs, has its own event loop).
    std::optional<int> end_status;
    const std::optional<std::string> code =
        zarn::_pick_startup_lang(explain_missing_language, [&](int status) { end_status = status; });
    if (!code)
        return end_status.value_or(0);

    // 3. The language list, after any installation.
    zarn::set_langs(zarn::_available_langs());

    // 4. The rules of the start-up language.
    const zarn::ApplyStatus applied = zarn::_apply_lang(*code);
    if (!applied)
        return report_apply_failure(applied, *code);

    // 5. Colour scheme, then the kit's defaults.
    zarn::_apply_scheme_dict(zarn::_scheme_colours(zarn::_load_prefs()));
    zarn::setup_widget_kit();

    // 6. The main window (it applies the themed style as it is built, and deletes
    // itself when closed, which ends the loop).
    auto* window = new zarn::ZARNApp();
    window->show();

    // 7. Until the main window is closed.
    return app.exec();
}
