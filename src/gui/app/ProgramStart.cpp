#include "app/ProgramStart.h"

#include "app/Dialogs.h"
#include "app/ZARNApp.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/Prefs.h"
#include "startup/StartupSequence.h"
#include "ui/ColourScheme.h"
#include "ui/FontWarmup.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <optional>

namespace zarn {

ProgramStart open_main_window(const InstallDialogFn& install_dialog)
{
    install_font_substitutions();
    // The font database loads on a worker while the rules file is read and checked.
    FontWarmup warm;

    std::optional<int> ended;
    const StartupOutcome outcome = prepare_startup_rules(install_dialog, [&](int status) { ended = status; });
    if (!outcome.ready) {
        if (!outcome.box_title.empty())
            dialogs().error(nullptr, QString::fromStdString(outcome.box_title),
                            QString::fromStdString(outcome.box_text));
        return {nullptr, ended.value_or(outcome.exit_status)};
    }

    warm.wait();
    _apply_scheme_dict(_scheme_colours(_load_prefs()));
    setup_widget_kit();
    return {new ZARNApp(nullptr, true), 0};
}

bool explain_missing_language(const std::string& reason)
{
    QString text;
    if (!reason.empty())
        text += QString::fromStdString(reason) + QStringLiteral("\n\n");
    text += QStringLiteral("No usable language was found, so the program cannot start.\n\n"
                           "Copy a rules file (zarn2nd_config_<code>.toml) into this folder and start "
                           "the program again:\n%1")
                .arg(QString::fromStdString(CONFIG_DIR().string()));
    const auto offered = _bundled_tomls();
    if (!offered.empty()) {
        text += QStringLiteral("\n\nRules files shipped with the program:");
        for (const auto& file : offered)
            text += QStringLiteral("\n") + QString::fromStdString(file.string());
    }
    dialogs().warning(nullptr, QStringLiteral("ZARN 2nd Edition — Language Setup"), text);
    return false;
}

} // namespace zarn
