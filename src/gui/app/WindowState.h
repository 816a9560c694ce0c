#pragma once
// The main window's size, position and maximized state, kept in the preferences
// under "window" ({"x", "y", "width", "height", "maximized"}; the size and place are
// those of the window when it is not maximized) and restored at start-up on a screen
// that exists, never larger than the screen's available area (nor smaller than the
// window's minimum): a window that would open off every screen opens centred on the
// primary screen.

#include <nlohmann/json_fwd.hpp>

#include <QRect>

class QWidget;

namespace zarn {

inline constexpr const char* WINDOW_PREF_KEY = "window";

nlohmann::ordered_json window_state_of(const QWidget& window);

// Sets the window's geometry and state from the record, before it is shown. A
// missing or malformed record leaves the window as it is.
void restore_window_state(QWidget& window, const nlohmann::ordered_json& state);

// Where a window of that geometry goes: the same place when enough of its top edge
// lies on a screen's available area, made to fit that screen; else centred on the
// primary screen (and made to fit).
QRect place_on_a_screen(const QRect& wanted);

}  // namespace zarn
