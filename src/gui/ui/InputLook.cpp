/*
 * Builds the input colours from the active scheme and applies them. apply_input_look writes
 * background and text into every palette group and turns on background filling. paint_outline
 * draws the one-pixel frame that the input widgets paint over themselves in their paint events.
 */
#include "ui/InputLook.h"

#include "ui/ColourScheme.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace zarn {

InputColours InputColours::current()
{
    const ColourRoles& c = colours();
    // The braces follow the struct's declaration order (background, text, border, focus, invalid),
    // so invalid gets RED_C.
    return {QColor(c.ENTRY_BG), QColor(c.TEXT), QColor(c.BORDER), QColor(c.ACCENT), QColor(c.RED_C)};
}

void apply_input_look(QWidget* widget, const InputColours& colours)
{
    QPalette pal = widget->palette();
    // All three groups get the same colours, so the field looks the same when its window is
    // inactive or the widget is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, colours.background);
        pal.setColor(group, QPalette::Window, colours.background);
        pal.setColor(group, QPalette::Text, colours.text);
        pal.setColor(group, QPalette::WindowText, colours.text);
        pal.setColor(group, QPalette::ButtonText, colours.text);
    }
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

void paint_outline(QPainter& painter, const QRect& rect, const QColor& colour)
{
    // save and restore leave the caller's pen and brush as they were.
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect covers one pixel past the right and bottom edges; shrinking
    // by one keeps the outline inside rect, e.g. columns 0..99 for a 100-wide rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace zarn
