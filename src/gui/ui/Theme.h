#pragma once
// The themed style of combo boxes and vertical scroll bars. Qt's Fusion style with a
// style sheet in the active colour roles stands in for the flat "clam" theme.

#include "ui/ColourScheme.h"

#include <QString>

namespace zarn {

// The style sheet that colours combo boxes and vertical scroll bars.
QString themed_style_sheet(const ColourRoles& roles);

// Selects the flat style (when Qt offers it) and installs the style sheet on the
// application. Part of building the main window; call after the scheme is applied.
void apply_themed_style();

} // namespace zarn
