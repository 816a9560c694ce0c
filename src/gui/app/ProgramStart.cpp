#include "app/ProgramStart.h"

#include "ui/Dialogs.h"
#include "app/ZARNApp.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/Prefs.h"
#include "startup/StartupSequence.h"
#include "ui/ColourScheme.h"
#include "ui/FontWarmup.h"
#include "ui/Fonts.h"
#include "ui/ToolkitSettings.h"
#include "ui/WidgetKit.h"

#include <optional>

namespace zarn {

ProgramStart open_main_window(const InstallDialogFn& install_dialog)
{
    install_font_substitutions();
    keep_toolkit_settings_in_bundle();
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
    _apply_scheme_dict(_scheme_colours(_load_prefs()));
    setup_widget_kit();
    return {new ZARNApp(nullptr, true), 0};
}

}  // namespace zarn
