#pragma once
// Small helpers over the theme shared by the kit and the windows: colours of the
// active scheme by role, the program's fonts, backgrounds and label colours set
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

// The colour roles of the scheme in force (a misspelt role does not compile), and
// White, which is white in every scheme.
enum class Role {
    BG,
    PANEL,
    CARD,
    ROW_ALT,
    ENTRY_BG,
    BORDER,
    TEXT,
    TEXT_DIM,
    ACCENT,
    ACCENT2,
    ACCENT3,
    GREEN,
    RED_C,
    RADIO_SEL,
    NAV_ACT,
    NAV_INACT,
    White
};

// The active colour of a role, as "#rrggbb".
QString colour(Role role);

QFont georgia(int points, bool bold = false, bool italic = false);
QFont courier(int points, bool bold = false);

// The interface text of `key` in the current language, or `fallback`: every text
// the interface shows comes through here.
QString tq(const char* key, const char* fallback);

// The text with each "{name}" of the list replaced by its value, in one pass: a
// value that holds a placeholder itself (a character named "{n}") stays as it is.
QString fill(const QString& text, std::initializer_list<std::pair<const char*, QString>> values);

// Background of a plain frame, by role or by colour.
void paint_background(QWidget* widget, Role role);
void paint_background(QWidget* widget, const QColor& colour);

// A label with a foreground and background role and a font.
void style_label(QLabel* label, Role fg_role, Role bg_role, const QFont& font);

// Colours of a flat button at rest and while pressed.
FlatButtonColours button_colours(Role bg_role, Role fg_role, Role pressed_bg_role, Role pressed_fg_role);

}  // namespace zarn::look
