/*
 * Builds and tunes the small widgets the editors share: labels and check boxes in a colour pair,
 * fixed widths and drop-down lists measured in '0' glyphs, labels cut with an ellipsis, and a row
 * with one widget at each end. Each maker creates the widget as a child of the given parent and
 * returns it, leaving its placement to the caller. retire_widget is the matching teardown: it
 * takes a widget out of view and out of name searches at once and leaves the delete to the event
 * loop. The functions share no state.
 */
#include "editors/EditorWidgets.h"

#include "ui/Look.h"

#include "rules/CostRules.h"
#include "ui/ColourScheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

namespace zarn::editors {

QLabel* mk_label(
    QWidget* parent, const QString& text, const QString& fg, const QString& bg, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(fg));
    palette.setColor(QPalette::Window, QColor(bg));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFont(font);
    return label;
}

// The width is the advance of '0' times `chars` plus the left and right contents margins; for
// example a 7-pixel '0', 10 chars and margins of 2 and 2 give 74 pixels.
void set_width_chars(QWidget* widget, int chars)
{
    const QMargins m = widget->contentsMargins();
    widget->setFixedWidth(
        widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + m.left() + m.right());
}

QComboBox* mk_chooser(QWidget* parent, int chars, const QFont& font)
{
    auto* chooser = new QComboBox(parent);
    chooser->setEditable(false);
    chooser->setFont(font);
    // Room for the text and the arrow.
    chooser->setMinimumWidth(chooser->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 28);
    // The minimum contents length sets the size hint from `chars` characters whatever the items
    // are, so a long item text does not widen the list.
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chooser->setMinimumContentsLength(chars);
    chooser->setFocusPolicy(Qt::StrongFocus);
    return chooser;
}

void set_choices(QComboBox* chooser, const QStringList& items)
{
    // Count and every text are compared in order, so any difference, even two items swapped,
    // causes a full refill.
    bool same = chooser->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = chooser->itemText(i) == items[i];
    if (same)
        return;
    // The blocker keeps clear and addItems from emitting index-change signals to the list's
    // handlers while it is refilled.
    QSignalBlocker block(chooser);
    chooser->clear();
    chooser->addItems(items);
}

QCheckBox* mk_check(
    QWidget* parent, const QString& text, const QString& fg, const QString& bg, const QFont& font)
{
    auto* box = new QCheckBox(text, parent);
    box->setFont(font);
    box->setCursor(Qt::PointingHandCursor);
    const ColourRoles& c = colours();
    // The themed style draws the box in Base and its tick in Text: the box in
    // RADIO_SEL with a tick in the text colour reads in every scheme.
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, QColor(fg));
    palette.setColor(QPalette::Window, QColor(bg));
    palette.setColor(QPalette::Base, QColor(c.RADIO_SEL));
    // When the scheme's TEXT equals RADIO_SEL the tick would vanish into the box, so BG is used
    // for the tick instead.
    palette.setColor(QPalette::Text, QColor(c.TEXT == c.RADIO_SEL ? c.BG : c.TEXT));
    box->setPalette(palette);
    // No fill of its own: the box stands on its row's background.
    return box;
}

void retire_widget(QWidget* widget)
{
    widget->hide();
    // Taking it out of the parent's layout at once frees its place before the deferred delete
    // runs.
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->setObjectName(QString());
    const auto named = widget->findChildren<QObject*>();
    // Only descendants that still have a name are touched; unnamed ones are left as they are.
    for (QObject* child : named)
        if (!child->objectName().isEmpty())
            child->setObjectName(QString());
    widget->deleteLater();
}

QString figure_with_unit(const NumberResult& figure, const QString& unit)
{
    return qs(figure_text(figure)) + QLatin1Char(' ') + unit;
}

void set_elided_text(QLabel* label, const QString& text)
{
    const QMargins m = label->contentsMargins();
    // A set maximum width is the width the label will have; with none, its current width is used.
    // For example a maximum of 200 with margins of 4 and 4 leaves 192 pixels for the text.
    const int width = label->maximumWidth() < QWIDGETSIZE_MAX ? label->maximumWidth() : label->width();
    const int room = width - m.left() - m.right();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    if (label->text() != shown)
        label->setText(shown);
    // The tooltip is cleared whenever the whole text fits.
    label->setToolTip(shown == text ? QString() : text);
}

void paint(QWidget* widget, const QString& bg)
{
    look::paint_background(widget, QColor(bg));
}

QHBoxLayout* spread_row(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(left);
    row->addStretch(1);
    row->addWidget(right);
    return row;
}

}  // namespace zarn::editors
