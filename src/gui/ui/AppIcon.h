#pragma once
// The program's identity on the desktop: its icon (the emblem drawn in
// packaging/icons, built into the program as a Qt resource, so it shows also when the
// program runs from a build folder) and the name of its desktop entry, with which
// task bars and window switchers match its windows to the entry.
//
// Every top-level window sets the icon itself (setWindowIcon(app_icon())), and the
// program also sets it as the application's, for the toolkit's own dialogs.

#include <QIcon>
#include <QString>

namespace zarn {

// The program's icon in the sizes of packaging/icons (16 to 256 pixels).
QIcon app_icon();

// "zarn2nd", the desktop entry zarn2nd.desktop without its extension.
QString desktop_file_name();

// Gives the application the program's icon and desktop file name.
void apply_program_identity();

}  // namespace zarn
