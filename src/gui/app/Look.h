#pragma once
// Small helpers of the application windows over the theme: colours of the active
// scheme by role name, the program's fonts, and style sheets of flat buttons.

#include "ui/FlatButton.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace zarn::look {

// The active colour of a role ("BG", "PANEL", ..., "NAV_ACT", "NAV_INACT"); the
// pseudo-role "white" is white.
QString colour(const char* role);

QFont georgia(int points, bool bold = false);
QFont courier(int points, bool bold = false);

// Background of a plain frame.
void paint_background(QWidget* widget, const char* role);

// A label with a foreground and background role and a font.
void style_label(QLabel* label, const char* fg_role, const char* bg_role, const QFont& font);

// Colours of a flat button at rest and while pressed.
FlatButtonColours button_colours(const char* bg_role, const char* fg_role, const char* pressed_bg_role,
                                 const char* pressed_fg_role);

} // namespace zarn::look
