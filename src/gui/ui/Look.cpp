#include "ui/Look.h"

#include "rules/RuleTables.h"
#include "util/QtText.h"

#include "ui/ColourScheme.h"
#include "ui/Fonts.h"

#include <QLabel>
#include <QWidget>

#include <string_view>

namespace zarn::look {

QString colour(const char* role)
{
    if (std::string_view(role) == "white")
        return QStringLiteral("#ffffff");
    const QString* value = colours().find(role);
    return value ? *value : QStringLiteral("#000000");
}

QFont georgia(int points, bool bold, bool italic)
{
    return kit_font(QStringLiteral("Georgia"), points, bold, italic);
}

QFont courier(int points, bool bold)
{
    return kit_font(QStringLiteral("Courier"), points, bold);
}

QString tq(const char* key, const char* fallback)
{
    return qs(t(key, fallback));
}

QString fill(const QString& text, std::initializer_list<std::pair<const char*, QString>> values)
{
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        bool replaced = false;
        if (text[at] == QLatin1Char('{')) {
            for (const auto& [name, value] : values) {
                const QString placeholder = QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}');
                if (QStringView(text).mid(at).startsWith(placeholder)) {
                    out += value;
                    at += placeholder.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[at++];
    }
    return out;
}

void paint_background(QWidget* widget, const char* role)
{
    paint_background(widget, QColor(colour(role)));
}

void paint_background(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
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

FlatButtonColours button_colours(
    const char* bg_role, const char* fg_role, const char* pressed_bg_role, const char* pressed_fg_role)
{
    return {QColor(colour(bg_role)), QColor(colour(fg_role)), QColor(colour(pressed_bg_role)),
        QColor(colour(pressed_fg_role))};
}

}  // namespace zarn::look
