#pragma once
// What the arsenal and settings windows ask of the main window. The main window
// implements it, and the windows know only this face of it, so their folder stays
// below the application's (the main window opens them; they never include it).

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace zarn {

struct WeaponEntry;

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // The main window itself: the parent of the companion windows.
    virtual QWidget* main_widget() = 0;
    // Adds an independent copy of the weapon to the character shown, shows it in that
    // character's weapon list and refreshes the tab once. Gives the character's name,
    // or nothing when no character tab is open.
    virtual std::optional<std::string> copy_weapon_to_active(const WeaponEntry& weapon) = 0;
    // Switches every tab to the language of that code; true when it is in force after.
    virtual bool switch_language(const std::string& code) = 0;
    // The names of the characters with unsaved changes, in tab order ("" unnamed).
    virtual std::vector<std::string> unsaved_character_names() const = 0;
};

}  // namespace zarn
