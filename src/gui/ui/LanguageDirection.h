#pragma once
// Right-to-left languages (Arabic, Hebrew, ...) lay the whole interface out mirrored.
// The direction follows the language in force and is set application-wide, at
// start-up and again on every language switch.

#include <QString>
#include <QtCore/qnamespace.h>

#include <string>

namespace zarn {

// The writing direction of a language given by its code ("eng", "ara", "he", ...);
// left to right for a code the toolkit does not know.
Qt::LayoutDirection layout_direction_for(const std::string& code);

// Sets the application's layout direction from the language in force.
void apply_language_direction();

// The arrow of a disclosure toggle: "▼" when open; when closed, "▶" pointing at
// the text that follows it, so "◀" in a right-to-left layout.
QString disclosure_arrow(bool open);

// A run of figures and signs ("[+3, -3]") that keeps its left-to-right order inside
// right-to-left text: in a mirrored layout it is wrapped in a left-to-right
// isolate (U+2066 ... U+2069), otherwise returned as it is.
QString keep_left_to_right(const QString& text);

}  // namespace zarn
