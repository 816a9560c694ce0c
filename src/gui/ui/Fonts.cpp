#include "ui/Fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace zarn {

void install_font_substitutions()
{
    // C059 and Nimbus Mono PS are metric clones from the URW set; the DejaVu and
    // Liberation faces are the fallbacks found on nearly every Linux desktop.
    // The colour emoji font is appended so button texts like "💾 Save" render.
    QFont::insertSubstitutions(QStringLiteral("Georgia"),
        {QStringLiteral("C059"), QStringLiteral("DejaVu Serif"), QStringLiteral("Noto Color Emoji")});
    QFont::insertSubstitutions(QStringLiteral("Courier"),
        {QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Color Emoji")});
}

QFont kit_font(const QString& family, int point_size, bool bold, bool italic)
{
    QFont f(family, point_size);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

int char_width_px(const QFont& font, int chars)
{
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

}  // namespace zarn
