#include "app/ProgramStart.h"

#include "ui/Dialogs.h"
#include "app/RecoveryStore.h"
#include "app/WindowState.h"
#include "app/ZARNApp.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/Prefs.h"
#include "startup/RecoveryFiles.h"
#include "startup/StartupSequence.h"
#include "ui/ColourScheme.h"
#include "ui/FontWarmup.h"
#include "ui/Look.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QFile>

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
            dialogs().error(
                nullptr, QString::fromStdString(outcome.box_title), QString::fromStdString(outcome.box_text));
        return {nullptr, ended.value_or(outcome.exit_status)};
    }

    warm.wait();
    const nlohmann::ordered_json prefs = _load_prefs();
    _apply_scheme_dict(_scheme_colours(prefs));
    setup_widget_kit();
    auto* window = new ZARNApp(nullptr, true);
    if (const auto state = prefs.find(WINDOW_PREF_KEY); state != prefs.end())
        restore_window_state(*window, *state);
    return {window, 0};
}

void offer_recovered_characters(ZARNApp& window)
{
    const std::vector<RecoveryEntry> found = orphaned_recovery_files(RECOVERY_DIR());
    if (found.empty())
        return;
    const QString question = look::tq("prompt_restore", "Restore {n} unsaved character(s)?")
                                 .replace(QLatin1String("{n}"), QString::number(found.size()));
    RecoveryStore& store = RecoveryStore::instance();
    if (!dialogs().ask_yes_no(&window, look::tq("title_restore", "Unsaved characters"), question)) {
        for (const RecoveryEntry& entry : found)
            store.remove(entry.path);
        return;
    }
    for (const RecoveryEntry& entry : found) {
        QString error;
        const QString file = QFile::decodeName(QByteArray::fromStdString(entry.file));
        if (window.restore_character(entry.record, file, entry.page, &error)) {
            // The restored tab has written its own recovery file (queued first).
            store.remove(entry.path);
        } else {
            // Kept for another try: what the user wrote is not thrown away.
            dialogs().error(&window, QStringLiteral("Error"), QStringLiteral("Could not load:\n") + error);
        }
    }
}

void after_window_shown(ZARNApp& window, const QStringList& files)
{
    offer_recovered_characters(window);
    window.open_character_files(files);
}

}  // namespace zarn
