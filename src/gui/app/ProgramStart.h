#pragma once
// The desktop program's start-up once the folders are fixed, as one tested path: the
// start-up language (with the installation dialog when none can be used), the
// language list, the rules of that language, the colour scheme, the widget kit's
// defaults and the main window. `main` fixes the folders, calls this, and runs the
// event loop while the window it returns is open.

#include "startup/StartupLanguage.h"

#include <QStringList>

#include <string>

namespace zarn {

class ZARNApp;

struct ProgramStart {
    ZARNApp* window = nullptr;  // the main window, not yet shown; nullptr: end the process
    int exit_status = 0;  // when there is no window
};

// The reason text of the installation dialog when the remembered language is installed
// but its rules file does not apply: the language, the fault (in lines of at most 80
// characters, four lines at most) and the request to choose a language.
std::string unusable_language_reason(const std::string& code, const std::string& fault);

// When the start-up language does not apply, the installation dialog is offered with
// the reason (a few times at most); cancelling it, or a language that still fails,
// ends start-up with the box that says why, shown through the dialogs in force. The
// window gets the size, place and state remembered in the preferences.
ProgramStart open_main_window(const InstallDialogFn& install_dialog);

// What follows once the main window is shown: the unsaved characters that a program
// which ended without saving them left in the recovery folder are offered in one
// question that names them (Restore, the default: each comes back in a tab, unsaved,
// with its file and page; Discard: asked once more, then they are removed; Escape or
// "Ask me later": they stay for the next start), then the character files named on
// the command line are opened.
void after_window_shown(ZARNApp& window, const QStringList& files);

// The recovery offer alone.
void offer_recovered_characters(ZARNApp& window);

// Makes the window the one a later start hands its files to (InstanceChannel): they
// open as files from the command line do, once no dialog is open, and the window
// comes to the front. False when the socket could not be made.
bool listen_for_later_starts(ZARNApp& window);
// What the window does with files handed over.
void open_handed_over_files(ZARNApp& window, const QStringList& files);

}  // namespace zarn
