#include "ui/Theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace zarn {

namespace {

// A small triangle drawn with borders, so no image files are needed.
QString triangle(const char* side, const QString& colour)
{
    return QStringLiteral("width: 0px; height: 0px; border-left: 4px solid transparent; "
                          "border-right: 4px solid transparent; border-%1: 5px solid %2;")
        .arg(QLatin1String(side), colour);
}

} // namespace

QString themed_style_sheet(const ColourRoles& c)
{
    QString css;
    css += QStringLiteral(
               "QComboBox { background: %1; color: black; selection-background-color: %3;"
               " selection-color: white; border: 1px solid %4; padding: 1px 4px; }\n"
               "QComboBox:!editable, QComboBox::drop-down:!editable { background: %1; }\n"
               "QComboBox::drop-down { background: %2; border: none; width: 16px; }\n"
               "QComboBox::down-arrow { %5 }\n"
               "QComboBox QAbstractItemView { background: %1; color: black;"
               " selection-background-color: %3; selection-color: white; border: 1px solid %4; }\n")
               .arg(c.ENTRY_BG, c.CARD, c.ACCENT, c.BORDER, triangle("top", c.TEXT_DIM));
    css += QStringLiteral(
               "QScrollBar:vertical { background: %2; width: 14px; margin: 14px 0 14px 0; border: none; }\n"
               "QScrollBar::handle:vertical { background: %1; border: 1px solid %3; min-height: 20px; }\n"
               "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %3; }\n"
               "QScrollBar::add-line:vertical { background: %1; border: 1px solid %3; height: 14px;"
               " subcontrol-position: bottom; subcontrol-origin: margin; }\n"
               "QScrollBar::sub-line:vertical { background: %1; border: 1px solid %3; height: 14px;"
               " subcontrol-position: top; subcontrol-origin: margin; }\n"
               "QScrollBar::add-line:vertical:hover, QScrollBar::sub-line:vertical:hover { background: %3; }\n"
               "QScrollBar::up-arrow:vertical { %4 }\n"
               "QScrollBar::down-arrow:vertical { %5 }\n"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }\n")
               .arg(c.PANEL, c.BG, c.BORDER, triangle("bottom", c.TEXT_DIM), triangle("top", c.TEXT_DIM));
    return css;
}

void apply_themed_style()
{
    if (QStyle* flat = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(flat);
    qApp->setStyleSheet(themed_style_sheet(colours()));
}

} // namespace zarn
