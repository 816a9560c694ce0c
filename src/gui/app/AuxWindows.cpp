/*
 * Creates the arsenal and settings windows parented to the main window, places them and shows
 * them. It also forwards requests to a window given as a plain QWidget.
 */
#include "app/AuxWindows.h"

#include "windows/ArsenalWindow.h"
#include "app/ZARNApp.h"
#include "windows/SettingsWindow.h"

namespace zarn {

QWidget* make_arsenal_window(ZARNApp& app)
{
    auto* window = new ArsenalWindow(&app);
    window->place_beside(app);
    window->show();
    return window;
}

QWidget* make_settings_window(ZARNApp& app)
{
    auto* window = new SettingsWindow(app);
    window->adjustSize();
    // The window is centred on the main window, using the size adjustSize just gave it.
    window->move(app.geometry().center() - window->rect().center());
    window->show();
    return window;
}

void retext_arsenal_window(QWidget* arsenal)
{
    // Anything that is not an arsenal window, null included, is left alone.
    if (auto* window = qobject_cast<ArsenalWindow*>(arsenal))
        window->_refresh_title();
}

bool load_arsenal_window_file(QWidget* arsenal, const QString& path)
{
    auto* window = qobject_cast<ArsenalWindow*>(arsenal);
    return window && window->load_file(path);
}

}  // namespace zarn
