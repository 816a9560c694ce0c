#pragma once
// The look shared by entries, text fields and spin boxes: ENTRY_BG background, TEXT
// text and insertion cursor, flat, and a one-pixel outline that is BORDER without
// keyboard focus and ACCENT with it. Colours are taken when the widget is made.

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

namespace zarn {

inline constexpr int INPUT_PAD_X = 2;

struct InputColours {
    QColor background, text, border, focus, invalid;
    // From the active colour roles.
    static InputColours current();
};

// Palette and flat frame of an input widget.
void apply_input_look(QWidget* widget, const InputColours& colours);
// The one-pixel outline along the inside of `rect`.
void paint_outline(QPainter& painter, const QRect& rect, const QColor& colour);

}  // namespace zarn
