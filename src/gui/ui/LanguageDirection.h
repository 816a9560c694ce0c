#pragma once
// Right-to-left languages (Arabic, Hebrew, ...) lay the whole interface out mirrored.
// The direction follows the language in force and is set application-wide, at
// start-up and again on every language switch.

#include <QtCore/qnamespace.h>

#include <string>

namespace zarn {

// The writing direction of a language given by its code ("eng", "ara", "he", ...);
// left to right for a code the toolkit does not know.
Qt::LayoutDirection layout_direction_for(const std::string& code);

// Sets the application's layout direction from the language in force.
void apply_language_direction();

}  // namespace zarn
