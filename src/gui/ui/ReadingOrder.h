#pragma once
// Keyboard focus in reading order. Widgets join a window's focus chain in the order
// they are made, and list editors make their rows long after the rest of a page, so
// Tab would otherwise wander from a button at the bottom of one column into rows
// above it. A root given to `follow_reading_order` has the chain of what it shows
// laid out again, in reading order, whenever Tab or Shift+Tab is pressed inside it.
//
// Reading order is the order of the layouts: a row of a horizontal layout from its
// first item (the leftmost, or the rightmost when the layout is mirrored), a column
// from the top, a column of widgets read whole before the next column, grid cells
// row by row. Widgets outside any layout follow in the order they were made. A
// widget that takes the focus itself (a field, a button, a spin box) is one stop;
// its inner parts are not visited.

#include <QList>

class QWidget;

namespace zarn {

// Marks `root`: from now on its focus chain is set before each Tab or Shift+Tab
// pressed inside it.
void follow_reading_order(QWidget* root);

// The widgets shown inside `root` that Tab reaches, in reading order.
QList<QWidget*> reading_order(QWidget* root);

// Sets the focus chain of `root` to its reading order at once.
void apply_reading_order(QWidget* root);

}  // namespace zarn
