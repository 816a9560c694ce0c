#pragma once
// The program names its fonts Georgia and Courier. Machines without them get
// installed stand-ins chosen explicitly, so the look does not depend on whatever
// fontconfig happens to pick.

#include <QFont>
#include <QString>

namespace zarn {

// Maps Georgia and Courier to installed stand-ins. Call once, after the
// application object exists and before any widget is made.
void install_font_substitutions();

// A font as the interface names it: family ("Georgia" or "Courier"), point size,
// bold, italic.
QFont kit_font(const QString& family, int point_size, bool bold = false, bool italic = false);

// Width in pixels of `chars` average characters (the width of "0") of a font.
int char_width_px(const QFont& font, int chars);

}  // namespace zarn
