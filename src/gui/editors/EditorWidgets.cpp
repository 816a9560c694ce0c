#include "editors/EditorWidgets.h"

#include "rules/CostRules.h"
#include "ui/ColourScheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace zarn::editors {

QLabel* mk_label(QWidget* parent, const QString& text, const QString& fg, const QString& bg,
                 const QFont& font)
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

void set_width_chars(QWidget* widget, int chars)
{
    const QMargins m = widget->contentsMargins();
    widget->setFixedWidth(widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + m.left()
                          + m.right());
}

QComboBox* mk_chooser(QWidget* parent, int chars, const QFont& font)
{
    auto* chooser = new QComboBox(parent);
    chooser->setEditable(false);
    chooser->setFont(font);
    // Room for the text and the arrow.
    chooser->setMinimumWidth(chooser->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 28);
    chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    chooser->setMinimumContentsLength(chars);
    chooser->setFocusPolicy(Qt::StrongFocus);
    return chooser;
}

void set_choices(QComboBox* chooser, const QStringList& items)
{
    bool same = chooser->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = chooser->itemText(i) == items[i];
    if (same)
        return;
    QSignalBlocker block(chooser);
    chooser->clear();
    chooser->addItems(items);
}

QCheckBox* mk_check(QWidget* parent, const QString& text, const QString& fg, const QString& bg,
                    const QFont& font)
{
    auto* box = new QCheckBox(text, parent);
    box->setFont(font);
    box->setCursor(Qt::PointingHandCursor);
    const ColourRoles& c = colours();
    // A style sheet reaches the indicator, which the palette alone does not colour.
    box->setStyleSheet(QStringLiteral("QCheckBox{color:%1;background:%2;spacing:4px;}"
                                      "QCheckBox::indicator{width:10px;height:10px;"
                                      "border:1px solid %3;background:%4;}"
                                      "QCheckBox::indicator:checked{background:%5;}")
                           .arg(fg, bg, c.TEXT_DIM, c.ENTRY_BG, c.RADIO_SEL));
    return box;
}

QString figure_with_unit(const NumberResult& figure, const QString& unit)
{
    return qs(figure_text(figure)) + QLatin1Char(' ') + unit;
}

void set_elided_text(QLabel* label, const QString& text)
{
    const QMargins m = label->contentsMargins();
    const int width = label->maximumWidth() < QWIDGETSIZE_MAX ? label->maximumWidth() : label->width();
    const int room = width - m.left() - m.right();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, room);
    if (label->text() != shown)
        label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

} // namespace zarn::editors
