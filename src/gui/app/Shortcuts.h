#pragma once
// The main window's keyboard shortcuts. They are bound by key (Qt key codes, not
// translated texts), so they work in every interface language and keyboard layout,
// and only while the main window is the active window: a modal dialog above it
// keeps every key to itself. A text field keeps the keys it uses itself (Qt asks the
// focus widget first). The buttons they stand for show them in their tooltips.
//
// Ctrl+Z (undo of deletions, also with Shift) and Ctrl+Y (redo) are not here: the
// main window sees those before any widget, so that they act also from a text field.

#include <QKeySequence>
#include <QList>
#include <QString>

namespace zarn {

class ZARNApp;

enum class Shortcut {
    NewTab,  // Ctrl+N
    Open,  // Ctrl+O: load into a new tab
    Save,  // Ctrl+S: save to the character's own file
    SaveAs,  // Ctrl+Shift+S: the Save dialog
    Preview,  // Ctrl+P: the sheet preview
    CloseTab,  // Ctrl+W
    NextTab,  // Ctrl+Tab, Ctrl+PgDown
    PreviousTab,  // Ctrl+Shift+Tab, Ctrl+PgUp
    Page1,  // Alt+1 ... Alt+6
    Page2,
    Page3,
    Page4,
    Page5,
    Page6,
    Quit,  // Ctrl+Q
    Redo,  // Ctrl+Y (handled with Ctrl+Z, see above)
};

// Every key of that shortcut; the first is the one shown.
QList<QKeySequence> shortcut_keys(Shortcut which);
// The key shown to the user, in the platform's words ("Ctrl+Shift+S").
QString shortcut_text(Shortcut which);
// The page shortcut for page index 0..5.
Shortcut page_shortcut(int index);
// A tooltip text with "{key}" replaced by that shortcut's key (and appended in
// parentheses when the text has no "{key}").
QString with_key(QString text, Shortcut which);

// Makes the window's shortcuts (all but Redo).
void install_shortcuts(ZARNApp& app);

}  // namespace zarn
