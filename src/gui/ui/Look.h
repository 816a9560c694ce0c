#pragma once
// Small helpers over the theme shared by the kit and the windows: colours of the
// active scheme by role name, the program's fonts, backgrounds and label colours set
// through palettes (no style sheets), and the colours of flat buttons.

#include "ui/FlatButton.h"

#include <QFont>
#include <QString>

#include <initializer_list>
#include <utility>

class QColor;
class QLabel;
class QWidget;

namespace zarn::look {

// The active colour of a role ("BG", "PANEL", ..., "NAV_ACT", "NAV_INACT"); the
// pseudo-role "white" is white.
QString colour(const char* role);

QFont georgia(int points, bool bold = false, bool italic = false);
QFont courier(int points, bool bold = false);

// The interface text of `key` in the current language, or `fallback`.
QString tq(const char* key, const char* fallback);

// The text with each "{name}" of the list replaced by its value, in one pass: a
// value that holds a placeholder itself (a character named "{n}") stays as it is.
QString fill(const QString& text, std::initializer_list<std::pair<const char*, QString>> values);

// Background of a plain frame, by role or by colour.
void paint_background(QWidget* widget, const char* role);
void paint_background(QWidget* widget, const QColor& colour);

// A label with a foreground and background role and a font.
void style_label(QLabel* label, const char* fg_role, const char* bg_role, const QFont& font);

// Colours of a flat button at rest and while pressed.
FlatButtonColours button_colours(
    const char* bg_role, const char* fg_role, const char* pressed_bg_role, const char* pressed_fg_role);

}  // namespace zarn::look
