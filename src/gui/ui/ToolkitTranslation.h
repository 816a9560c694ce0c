#pragma once
// The toolkit's own texts (the Yes, No, Open, Cancel buttons of message boxes and
// file dialogs, the file dialog's labels) follow the language in force, from the
// toolkit's translation files when the system has them; English otherwise. Set at
// start-up and again on every language switch, like the layout direction.

#include <string>

namespace zarn {

// The toolkit translation for a language code ("fra", "deu", "zho", ...); false
// when the system has none for it (the toolkit's texts then stay English).
bool apply_toolkit_translation(const std::string& code);

// apply_toolkit_translation() for the language in force.
void apply_toolkit_translation();

}  // namespace zarn
