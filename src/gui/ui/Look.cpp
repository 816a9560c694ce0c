/*
 * Maps the kit's roles to the active scheme's colour strings and builds the small pieces the
 * windows share: fonts through kit_font, translated text through t, placeholder filling, and
 * palette-based backgrounds and label colours. Each colour is read from colours() at the moment of
 * the call and copied into a palette, so a widget styled earlier keeps its old colours until it is
 * styled again.
 */
#include "ui/Look.h"

#include "rules/RuleTables.h"
#include "util/QtText.h"

#include "ui/ColourScheme.h"
#include "ui/Fonts.h"

#include <QLabel>
#include <QWidget>

namespace zarn::look {

QString colour(Role role)
{
    const ColourRoles& c = colours();
    switch (role) {
    case Role::BG: return c.BG;
    case Role::PANEL: return c.PANEL;
    case Role::CARD: return c.CARD;
    case Role::ROW_ALT: return c.ROW_ALT;
    case Role::ENTRY_BG: return c.ENTRY_BG;
    case Role::BORDER: return c.BORDER;
    case Role::TEXT: return c.TEXT;
    case Role::TEXT_DIM: return c.TEXT_DIM;
    case Role::ACCENT: return c.ACCENT;
    case Role::ACCENT2: return c.ACCENT2;
    case Role::ACCENT3: return c.ACCENT3;
    case Role::GREEN: return c.GREEN;
    case Role::RED_C: return c.RED_C;
    case Role::RADIO_SEL: return c.RADIO_SEL;
    case Role::NAV_ACT: return c.NAV_ACT;
    case Role::NAV_INACT: return c.NAV_INACT;
    // White has no entry in the scheme, so it leaves the switch and falls through to the literal
    // white below.
    case Role::White: break;
    }
    return QStringLiteral("#ffffff");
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
    // Walks the text once. At each '{', the first listed name whose placeholder starts there is
    // replaced and the scan jumps past it; otherwise the character is copied. Example: "{n} has
    // {n}" with n = "{x}" gives "{x} has {x}", because the output is never scanned again.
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

void paint_background(QWidget* widget, Role role)
{
    paint_background(widget, QColor(colour(role)));
}

void paint_background(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without autoFillBackground, a plain widget does not paint its Window colour.
    widget->setAutoFillBackground(true);
}

void style_label(QLabel* label, Role fg_role, Role bg_role, const QFont& font)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(colour(fg_role)));
    palette.setColor(QPalette::Window, QColor(colour(bg_role)));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFont(font);
}

FlatButtonColours button_colours(Role bg_role, Role fg_role, Role pressed_bg_role, Role pressed_fg_role)
{
    return {QColor(colour(bg_role)), QColor(colour(fg_role)), QColor(colour(pressed_bg_role)),
        QColor(colour(pressed_fg_role))};
}

}  // namespace zarn::look
