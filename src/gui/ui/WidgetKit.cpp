/*
 * Makes the kit's widgets and keeps one table of default colours. setup_widget_kit fills the table
 * from the colour scheme, and mk_btn and scrollable read it when the caller gives no colour.
 * Before setup has run, those two makers take the colours live from the roles. The input makers
 * only forward their cell, width and font to the widget constructors.
 */
#include "ui/WidgetKit.h"

#include <optional>

namespace zarn {

namespace {

struct KitDefaults {
    QString button_bg;
    QString region_bg;
};

std::optional<KitDefaults>& defaults()
{
    // Stays empty until setup_widget_kit runs; a later call to setup overwrites it.
    static std::optional<KitDefaults> d;
    return d;
}

}  // namespace

void setup_widget_kit()
{
    // Where the scheme gives delete buttons the accent colour (the deuteranopia and
    // high-contrast schemes), the other buttons take the third accent, so that "+ Add"
    // never looks like the "✕" beside it.
    const QString& button = colours().ACCENT == colours().RED_C ? colours().ACCENT3 : colours().ACCENT;
    // Only the colour text is copied, so changing the roles afterwards does not change these
    // defaults.
    defaults() = KitDefaults{button, colours().PANEL};
}

KitEntry* mk_entry(QWidget* parent, TextCellRef cell, int width, const QFont& font)
{
    return new KitEntry(parent, cell, width, font);
}

GrowingText* mk_text2(QWidget* parent, TextCellRef cell, int width, const QFont& font)
{
    return new GrowingText(parent, cell, width, font);
}

void _rebind_text2(GrowingText* field, TextCellRef cell)
{
    // A null field is ignored.
    if (field)
        field->set_cell(cell);
}

IntSpinBox* mk_int_spinbox(
    QWidget* parent, TextCellRef cell, int width, const QFont& font, int lowest, int highest)
{
    return new IntSpinBox(parent, cell, width, font, lowest, highest);
}

FlatButton* mk_btn(
    QWidget* parent, const QString& text, std::function<void()> command, const BtnOptions& options)
{
    QString bg = options.bg;
    // An empty bg means "use the default"; any other text is used as given.
    if (bg.isEmpty())
        bg = defaults() ? defaults()->button_bg : colours().ACCENT;
    // The pressed colours come from ACCENT2 and black whatever the options say; only the resting
    // background and the text colour can be chosen.
    const FlatButtonColours look{
        QColor(bg), QColor(options.fg), QColor(colours().ACCENT2), QColor(Qt::black)};
    const QFont font = options.small ? kit_font(QStringLiteral("Georgia"), 8)
                                     : kit_font(QStringLiteral("Georgia"), 10, true);
    auto* button = new FlatButton(parent, text, look, font, QMargins(8, 3, 8, 3));
    // The command is moved into a lambda owned by the connection. The button is the connection's
    // context, so the connection ends with the button. A null command leaves the button with no
    // click action.
    if (command)
        QObject::connect(button, &QAbstractButton::clicked, button, [cmd = std::move(command)] { cmd(); });
    return button;
}

ScrollableParts scrollable(QWidget* parent, const QString& bg)
{
    QString colour = bg;
    if (colour.isEmpty())
        colour = defaults() ? defaults()->region_bg : colours().PANEL;
    auto* region = new ScrollRegion(parent, QColor(colour));
    // outer is the region itself; inner is its content widget, for the caller to fill.
    return {region, region->inner()};
}

}  // namespace zarn
