#pragma once
// Qt keeps the state of its own dialogs (the file dialog's last folder and view, the
// colour dialog's custom colours) in a settings file of the user's, by default
// ~/.config/QtProject.conf. A packaged run keeps everything in its folder, so there
// the toolkit's settings go to the bundle's configuration folder instead.

namespace zarn {

// Points the toolkit's user settings into the configuration folder when the folders
// in force are those of a packaged run; a development run keeps Qt's default.
void keep_toolkit_settings_in_bundle();

}  // namespace zarn
