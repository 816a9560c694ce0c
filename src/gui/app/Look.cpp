/*
 * Turns colour-scheme roles into widget palettes, fonts and flat-button style sheets, always
 * through colour().
 */
#include "app/Look.h"

#include "ui/ColourScheme.h"
#include "ui/Fonts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace zarn::look {

QString colour(const char* role)
{
    const QString* value = colours().find(role);
    // An unknown role falls back to black.
    return value ? *value : QStringLiteral("#000000");
}

QFont georgia(int points, bool bold)
{
    return kit_font(QStringLiteral("Georgia"), points, bold);
}

QFont courier(int points, bool bold)
{
    return kit_font(QStringLiteral("Courier"), points, bold);
}

void paint_background(QWidget* widget, const char* role)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(colour(role)));
    widget->setPalette(palette);
    // Without auto-fill the Window colour set in the palette would not be painted behind the
    // widget.
    widget->setAutoFillBackground(true);
}

void style_label(QLabel* label, const char* fg_role, const char* bg_role, const QFont& font)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour(fg_role)));
    palette.setColor(QPalette::Window, QColor(colour(bg_role)));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFont(font);
}

void style_flat_button(QAbstractButton* button, const QString& bg, const QString& fg,
                       const QString& pressed_bg, const QString& pressed_fg, int pad_x, int pad_y,
                       const QFont& font)
{
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(font);
    // The first arg fills %1 to %4; each later arg replaces the lowest marker left. So pad_y lands
    // in %5 and pad_x in %6, matching CSS padding's vertical-then-horizontal order. For example,
    // pad_x 8 and pad_y 2 give "padding:2px 8px".
    button->setStyleSheet(QStringLiteral("QAbstractButton{background:%1;color:%2;border:none;"
                                         "padding:%5px %6px;}"
                                         "QAbstractButton:pressed{background:%3;color:%4;}")
                              .arg(bg, fg, pressed_bg, pressed_fg)
                              .arg(pad_y)
                              .arg(pad_x));
}

} // namespace zarn::look
