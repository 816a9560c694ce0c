#pragma once
// The main window's two companion windows, made on first use: the arsenal and the
// settings window. Each maker returns the new window, shown, or nullptr while the
// program has no such window. Make them with the main window as parent and the
// Qt::Window flag, so that they stay above it and close with it.

class QString;
class QWidget;

namespace zarn {

class ZARNApp;

QWidget* make_arsenal_window(ZARNApp& app);
QWidget* make_settings_window(ZARNApp& app);
// Lets an open arsenal window take its texts from the language now in force.
void retext_arsenal_window(QWidget* arsenal);
// Loads an arsenal file into the arsenal window; false when it could not be used.
bool load_arsenal_window_file(QWidget* arsenal, const QString& path);

}  // namespace zarn
