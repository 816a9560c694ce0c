#pragma once
// Small helpers of the application windows over the theme: colours of the active
// scheme by role name, the program's fonts, and style sheets of flat buttons.

#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace zarn::look {

// The active colour of a role ("BG", "PANEL", ..., "NAV_ACT", "NAV_INACT").
QString colour(const char* role);

QFont georgia(int points, bool bold = false);
QFont courier(int points, bool bold = false);

// Background of a plain frame.
void paint_background(QWidget* widget, const char* role);

// A label with a foreground and background role and a font.
void style_label(QLabel* label, const char* fg_role, const char* bg_role, const QFont& font);

// A flat button: colours at rest and while pressed, inner spacing (left/right,
// top/bottom), hand cursor, no focus frame.
void style_flat_button(QAbstractButton* button, const QString& bg, const QString& fg,
                       const QString& pressed_bg, const QString& pressed_fg, int pad_x, int pad_y,
                       const QFont& font);

} // namespace zarn::look
