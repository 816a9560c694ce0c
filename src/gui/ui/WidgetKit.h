#pragma once
// The widget makers every window is built from, so that inputs, buttons and scroll
// areas look and behave alike. Each maker takes the parent first and returns the new
// widget, which the caller places (in a layout). Colours come from the active colour
// roles at the moment the widget is made.
//
// Binding: the input makers bind two-way to a cell (ObservableText, or ObservableInt
// for spin boxes and entries that edit integer cells). Typing writes the cell; every
// write of the cell shows in the widget. Cells outlive widgets: a widget removes its
// watcher when it dies or is pointed at another cell, and never touches a cell that
// is already gone.
//
// Widths are counted in average characters of the widget's font. Inputs stay at that
// width unless the caller gives them a stretching size policy or layout stretch.
//
//   auto [outer, inner] = scrollable(page);           // region with PANEL background
//   auto* name = mk_entry(inner, state.char_name, 24);
//   auto* body = mk_int_spinbox(inner, state.body, 5, kit_font("Courier", 10), 1, 10);
//   auto* notes = mk_text2(inner, state.char_details);
//   mk_btn(inner, "💾 Save", [this] { save(); }, {.bg = colours().CARD, .small = true});

#include "ui/ColourScheme.h"
#include "ui/FlatButton.h"
#include "ui/Fonts.h"
#include "ui/GrowingText.h"
#include "ui/IntSpinBox.h"
#include "ui/KitEntry.h"
#include "ui/ScrollRegion.h"
#include "ui/TextCellRef.h"

#include <functional>

namespace zarn {

// Fixes the kit's defaults from the roles in force: a button's background ACCENT, a
// region's background PANEL. Called at start-up just after the scheme is applied;
// until then the makers take the defaults from the roles at the moment of making.
void setup_widget_kit();

// Single-line entry (default: 6 characters, Courier 10).
KitEntry* mk_entry(QWidget* parent, TextCellRef cell, int width = 6,
    const QFont& font = kit_font(QStringLiteral("Courier"), 10));

// Growing text field (default: 30 characters, Courier 10): one line high at first,
// then as many lines as its content has; word wrap; its own undo of 50 steps.
GrowingText* mk_text2(QWidget* parent, TextCellRef cell, int width = 30,
    const QFont& font = kit_font(QStringLiteral("Courier"), 10));

// Points a growing text field at another cell (pooled list rows). The watcher on the
// cell shown before is removed.
void _rebind_text2(GrowingText* field, TextCellRef cell);

// Integer spin box (default: 4 characters, Courier 8, range 0 to 999). Typed text is
// not limited by the range; the outline turns RED_C after a write of the cell that
// leaves text that is no whole number.
IntSpinBox* mk_int_spinbox(QWidget* parent, TextCellRef cell, int width = 4,
    const QFont& font = kit_font(QStringLiteral("Courier"), 8), int lowest = 0, int highest = 999);

struct BtnOptions {
    QString bg;  // empty: the kit's default (ACCENT)
    QString fg = QStringLiteral("white");  // text colour
    bool small = false;  // Georgia 8 instead of Georgia 10 bold
};

// Flat button: hand cursor, ACCENT2 background with black text while pressed, inner
// spacing 8 pixels left and right and 3 above and below. `command` runs on click.
FlatButton* mk_btn(
    QWidget* parent, const QString& text, std::function<void()> command, const BtnOptions& options = {});

struct ScrollableParts {
    ScrollRegion* outer;  // for the caller to place
    QWidget* inner;  // for the caller to fill (it has no layout yet)
};

// Scrollable region with the given background (empty: the kit's default, PANEL).
ScrollableParts scrollable(QWidget* parent, const QString& bg = {});

}  // namespace zarn
