#pragma once
// Small makers shared by the list editors and the pages built from them: labels in
// a colour pair, read-only drop-down lists, check boxes in the scheme's colours,
// widths in average characters, and the text of a priced figure.

#include "formula/Number.h"
#include "model/Observable.h"
#include "util/QtText.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <string>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace zarn::editors {

// Sets a plain widget's background to a colour ("#rrggbb").
void paint(QWidget* widget, const QString& bg);

// A row with `left` at its start and `right` at its end.
QHBoxLayout* spread_row(QWidget* left, QWidget* right);

// A label with its own foreground and background colour ("#rrggbb") and font.
QLabel* mk_label(
    QWidget* parent, const QString& text, const QString& fg, const QString& bg, const QFont& font);

// Fixes a widget's width to `chars` average characters of its font, plus its margins.
void set_width_chars(QWidget* widget, int chars);

// A read-only drop-down list `chars` characters wide.
QComboBox* mk_chooser(QWidget* parent, int chars, const QFont& font);

// Replaces the items of a drop-down list only when they differ (pooled rows re-bind
// often; refilling an unchanged list would cost time and reset its popup).
void set_choices(QComboBox* chooser, const QStringList& items);

// A check box with its text in `fg` on `bg`; its box filled with RADIO_SEL when ticked.
QCheckBox* mk_check(
    QWidget* parent, const QString& text, const QString& fg, const QString& bg, const QFont& font);

// A priced figure followed by a space and its unit ("12 CP", "ERR CP").
QString figure_with_unit(const NumberResult& figure, const QString& unit);

// Takes a widget out of sight at once (hidden, out of its layout, its own and its
// children's names cleared, so no search by name finds it) and destroys it once
// control returns to the event loop: it may hold the button whose click is being
// handled. It stays a child until then: taking it out of the window would walk the
// window's whole focus chain.
void retire_widget(QWidget* widget);

// Shows `text` in a label of fixed width, shortened with "…" when it does not fit; the
// whole text is then the label's tool tip.
void set_elided_text(QLabel* label, const QString& text);

}  // namespace zarn::editors
