#include "app/ProgramStart.h"

#include "ui/Dialogs.h"
#include "app/InstanceChannel.h"
#include "app/RecoveryStore.h"
#include "app/WindowState.h"
#include "app/ZARNApp.h"
#include "rules/RulesConfig.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/LanguageRules.h"
#include "startup/Prefs.h"
#include "startup/RecoveryFiles.h"
#include "startup/StartupSequence.h"
#include "ui/ColourScheme.h"
#include "ui/FontWarmup.h"
#include "ui/Look.h"
#include "ui/Fonts.h"
#include "ui/ToolkitSettings.h"
#include "ui/WidgetKit.h"
#include "windows/InstallDialog.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace zarn {

namespace {

// How often a language that does not apply sends the user back to the installation
// before start-up gives up with the error box.
constexpr int INSTALL_RETRIES = 3;
// A fault message can be long (a whole formula); the dialog shows its beginning in
// lines of a readable length.
constexpr qsizetype REASON_LINE_CHARS = 80;
constexpr int REASON_LINES = 4;

// The fault broken into lines at blanks (a word longer than a line is cut), at most
// REASON_LINES of them, the last ending in "…" when text was left out.
QString wrapped_fault(const std::string& fault)
{
    const QStringList words = QString::fromStdString(fault).simplified().split(QLatin1Char(' '));
    QStringList lines;
    QString line;
    bool cut = false;
    for (QString word : words) {
        if (word.size() > REASON_LINE_CHARS)
            word = word.left(REASON_LINE_CHARS - 1) + QStringLiteral("…");
        if (!line.isEmpty() && line.size() + 1 + word.size() > REASON_LINE_CHARS) {
            lines << line;
            line.clear();
            if (lines.size() == REASON_LINES) {
                cut = true;
                break;
            }
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!cut && !line.isEmpty())
        lines << line;
    if (cut)
        lines.last() += QStringLiteral(" …");
    return lines.join(QLatin1Char('\n'));
}

// The language start-up tried: the preferences' `lang`, or English when none is set.
std::string tried_language()
{
    const auto prefs = _load_prefs();
    const auto it = prefs.find("lang");
    if (it != prefs.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
        return it->get<std::string>();
    return "eng";
}

}  // namespace

std::string unusable_language_reason(const std::string& code, const std::string& fault)
{
    return "The rules file of the language '" + code + "' cannot be used:\n"
        + wrapped_fault(fault).toStdString() + "\nPlease select a language to use.";
}

ProgramStart open_main_window(const InstallDialogFn& install_dialog)
{
    install_font_substitutions();
    keep_toolkit_settings_in_bundle();
    // The font database loads on a worker while the rules file is read and checked.
    FontWarmup warm;

    std::optional<int> ended;
    const auto end = [&](int status) { ended = status; };
    StartupOutcome outcome = prepare_startup_rules(install_dialog, end);
    // The remembered language is installed but does not apply (an edited or broken
    // rules file): rather than end at every start, offer the installation with the
    // reason. Cancelling it ends start-up with the error box.
    for (int retry = 0; retry < INSTALL_RETRIES && !outcome.ready && !ended && !outcome.box_title.empty();
         ++retry) {
        const std::string code = tried_language();
        const Result<RuleTables> check = load_rules_file(rules_file_for(code), code);
        const std::string fault = check ? outcome.box_title : check.error();
        if (!install_dialog(unusable_language_reason(code, fault)))
            break;
        outcome = prepare_startup_rules(install_dialog, end);
    }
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

namespace {

// Names shown in the question; the rest are counted.
constexpr std::size_t RESTORE_NAMES_SHOWN = 10;

// The characters' names as the quit question lists them: 'Kara', 'Unnamed'.
QString restore_names(const std::vector<RecoveryEntry>& found)
{
    QStringList names;
    for (std::size_t i = 0; i < found.size() && i < RESTORE_NAMES_SHOWN; ++i) {
        const auto name = found[i].record.find("name");
        QString text = name != found[i].record.end() && name->is_string()
            ? QString::fromStdString(name->get<std::string>())
            : QString();
        if (text.isEmpty())
            text = look::tq("unnamed", "Unnamed");
        names << QStringLiteral("'%1'").arg(text);
    }
    if (found.size() > RESTORE_NAMES_SHOWN)
        names << look::tq("label_restore_more", "and {n} more")
                     .replace(QLatin1String("{n}"), QString::number(found.size() - RESTORE_NAMES_SHOWN));
    return names.join(QStringLiteral(", "));
}

}  // namespace

void offer_recovered_characters(ZARNApp& window)
{
    const std::vector<RecoveryEntry> found = orphaned_recovery_files(RECOVERY_DIR());
    if (found.empty())
        return;
    const QString count = QString::number(found.size());
    const QString question =
        look::tq("prompt_restore", "Restore {n} unsaved character(s)?").replace(QLatin1String("{n}"), count)
        + QLatin1Char('\n') + restore_names(found);
    enum Answer { Restore, Discard, Later };
    const QStringList buttons{look::tq("btn_restore", "Restore"), look::tq("btn_restore_discard", "Discard…"),
        look::tq("btn_restore_later", "Ask me later")};
    // Return restores; Escape or closing the box keeps the files for the next start.
    const int answer = dialogs().choose(
        &window, look::tq("title_restore", "Unsaved characters"), question, buttons, Restore, Later);
    if (answer == Discard) {
        const QString sure = look::tq(
            "prompt_restore_discard", "Discard {n} unsaved character(s) for good?\nThis cannot be undone.")
                                 .replace(QLatin1String("{n}"), count);
        if (!dialogs().ask_yes_no_warning(&window, look::tq("title_restore", "Unsaved characters"), sure))
            return;
        RecoveryStore& store = RecoveryStore::instance();
        for (const RecoveryEntry& entry : found)
            store.remove(entry.path);
        return;
    }
    if (answer == Restore)
        window.restore_characters(found);
}

bool listen_for_later_starts(ZARNApp& window)
{
    auto* channel = new InstanceChannel(&window);
    QObject::connect(channel, &InstanceChannel::files_received, &window,
        [&window](const QStringList& files) { open_handed_over_files(window, files); });
    return channel->listen();
}

void open_handed_over_files(ZARNApp& window, const QStringList& files)
{
    // Not under an open dialog (the recovery question, a file dialog): once it closes.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QPointer<ZARNApp> later(&window);
        QTimer::singleShot(250, &window, [later, files] {
            if (later)
                open_handed_over_files(*later, files);
        });
        return;
    }
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    window.open_character_files(files);
}

void after_window_shown(ZARNApp& window, const QStringList& files)
{
    offer_recovered_characters(window);
    window.open_character_files(files);
}

}  // namespace zarn
