#pragma once
// The themed look of combo boxes and vertical scroll bars. A proxy over Qt's flat
// Fusion style stands in for the "clam" theme and paints them in the colour roles
// that are in force when the style is made:
//  - combo boxes: field ENTRY_BG, arrow area CARD, selection ACCENT;
//  - vertical scroll bars: slider and arrows PANEL, trough BG, arrows TEXT_DIM, and
//    BORDER under the pointer.

#include "ui/ColourScheme.h"

#include <QColor>
#include <QProxyStyle>

class QComboBox;

namespace zarn {

class ThemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over Fusion when Qt offers it, else over the default style.
    explicit ThemeStyle(const ColourRoles& roles);

    // The text colour of combo boxes: black, as the theme asks, unless black would be
    // unreadable on the field colour; then the TEXT role.
    QColor combo_text() const { return _combo_text; }

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
    // A tab bar whose FLAT_TABS property is true gets the main window's tab strip
    // geometry: one scroll button at each end (the one towards the first tab at the
    // bar's start), and a tab's close button at the tab's end, against its one-pixel
    // gap, with no other spacing.
    QRect subElementRect(
        SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;
    static constexpr const char* FLAT_TABS = "zarn_flat_tabs";
    static constexpr int TAB_SCROLL_BUTTON_WIDTH = 16;
    static constexpr int TAB_GAP = 1;
    // Dialog buttons show their text only: with the desktop's icon beside it, a
    // right-to-left text was drawn over the button's edge.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returned = nullptr) const override;

private:
    void _draw_vertical_scroll_bar(
        const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void _draw_combo(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;

    QColor _bg, _panel, _card, _entry_bg, _border, _text_dim, _accent, _combo_text;
};

// Installs a ThemeStyle in the roles in force on the application. Part of building
// the main window; call after the scheme is applied.
void apply_themed_style();

// Makes row `row` of a drop-down list a heading: it cannot be picked (it is disabled,
// and the arrow keys pass over it), and its popup shows it centred in bold in the
// popup's own colours (the field's background and text) rather than the light band
// a disabled row would otherwise get in a dark scheme.
void mark_heading_row(QComboBox* combo, int row);

}  // namespace zarn
