#pragma once
// Qt exposes a top-level window built on a plain QWidget to assistive technology
// as a client area (which the desktop's accessibility bridge reports as "filler").
// A widget marked here is exposed with the window role instead, named by its title.
// Dialogs (QDialog) have a role of their own and need no mark.

class QWidget;

namespace zarn {

void expose_as_window(QWidget* window);

}  // namespace zarn
