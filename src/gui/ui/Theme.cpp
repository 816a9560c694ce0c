/*
 * ThemeStyle wraps Fusion and copies the colour roles when it is built, so a later change of
 * scheme needs a new style from `apply_themed_style`. `polish` gives combo boxes and their popups
 * a palette. `drawComplexControl` sends vertical scroll bars and combo boxes to private painters
 * and everything else to the base style. `subElementRect` lays out the parts of tab bars flagged
 * FLAT_TABS. `mark_heading_row` disables a model row and wraps the combo's delegate once, so
 * disabled rows are drawn as headings.
 */
#include "ui/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionTab>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <cmath>

namespace zarn {

namespace {

QStyle* base_style()
{
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    // QProxyStyle takes ownership of the base style it is given.
    return fusion;  // nullptr: QProxyStyle then uses the application's default style
}

double luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        // The sRGB channel linearisation of the WCAG relative luminance: white gives 1 and black
        // 0.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    // The ratio runs from 1 to 21. Black (0) on a field of luminance 0.2 gives 0.25 / 0.05 = 5,
    // which passes 4.5; at luminance 0.15 it gives 4, so TEXT is used.
    return (la + 0.05) / (lb + 0.05);
}

void triangle(QPainter* p, const QRect& r, bool up, const QColor& colour)
{
    const QPointF c = QRectF(r).center();
    // Half the base width is a quarter of the rect's shorter side, at least 2.5. A 14x14 rect
    // gives a triangle 7 px wide and 3.5 px tall.
    const qreal half = std::max<qreal>(2.5, std::min(r.width(), r.height()) / 4.0);
    QPainterPath path;
    const qreal dir = up ? -1 : 1;
    // The base lies half a `half` from the centre and the apex the same distance on the other
    // side. For `up`, dir is -1, which puts the base below the centre.
    path.moveTo(c.x() - half, c.y() - dir * half / 2);
    path.lineTo(c.x() + half, c.y() - dir * half / 2);
    path.lineTo(c.x(), c.y() + dir * half / 2);
    path.closeSubpath();
    p->fillPath(path, colour);
}

constexpr int SCROLL_BAR_WIDTH = 14;

}  // namespace

ThemeStyle::ThemeStyle(const ColourRoles& roles)
    : QProxyStyle(base_style()),
      _bg(roles.BG),
      _panel(roles.PANEL),
      _card(roles.CARD),
      _entry_bg(roles.ENTRY_BG),
      _border(roles.BORDER),
      _text_dim(roles.TEXT_DIM),
      _accent(roles.ACCENT)
{
    // Black on a dark field is unreadable (contrast below the usual 4.5:1 for text).
    _combo_text = contrast(Qt::black, _entry_bg) >= 4.5 ? QColor(Qt::black) : QColor(roles.TEXT);
}

void ThemeStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QPalette pal = combo->palette();
        // Only the Active and Inactive groups change, so disabled combos keep the palette's
        // disabled colours.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::Base, _entry_bg);
            pal.setColor(g, QPalette::Button, _entry_bg);
            pal.setColor(g, QPalette::Window, _entry_bg);
            pal.setColor(g, QPalette::Text, _combo_text);
            pal.setColor(g, QPalette::ButtonText, _combo_text);
            pal.setColor(g, QPalette::WindowText, _combo_text);
            pal.setColor(g, QPalette::Highlight, _accent);
            pal.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        combo->setPalette(pal);
        // The popup list gets the same palette, so it matches the field.
        if (combo->view())
            combo->view()->setPalette(pal);
    }
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_ScrollBarExtent)
        return SCROLL_BAR_WIDTH;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const bool flat_tabs = widget && widget->property(FLAT_TABS).toBool();
    // Bars without the flag, or calls without an option, get the base style's geometry.
    if (!flat_tabs || !option)
        return QProxyStyle::subElementRect(element, option, widget);
    const QRect bar = option->rect;
    const int w = TAB_SCROLL_BUTTON_WIDTH;
    switch (element) {
    case SE_TabBarScrollLeftButton:
        // visualRect mirrors the rect in right-to-left layouts. For a bar spanning x 0 to 299, the
        // buttons cover 0 to 15 and 284 to 299.
        return visualRect(option->direction, bar, QRect(bar.left(), bar.top(), w, bar.height()));
    case SE_TabBarScrollRightButton:
        return visualRect(option->direction, bar, QRect(bar.right() - w + 1, bar.top(), w, bar.height()));
    case SE_TabBarTearIndicatorLeft:
    // Empty rects mean no tear indicators are drawn.
    case SE_TabBarTearIndicatorRight: return {};
    case SE_TabBarTabRightButton: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab)
            break;
        const QSize size = tab->rightButtonSize;
        // For a tab ending at x 119 with a 14x14 button, x = 119 - 1 - 14 + 1 = 105, so the button
        // covers 105 to 118, leaves pixel 119 as the gap, and is centred vertically.
        const QRect r(bar.right() - TAB_GAP - size.width() + 1,
            bar.top() + (bar.height() - size.height()) / 2, size.width(), size.height());
        return visualRect(option->direction, bar, r);
    }
    default: break;
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

int ThemeStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returned) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

void ThemeStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Horizontal bars fall through to the base style.
        if (bar && bar->orientation == Qt::Vertical) {
            _draw_vertical_scroll_bar(option, painter, widget);
            return;
        }
    }
    if (control == CC_ComboBox && qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        _draw_combo(option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ThemeStyle::_draw_vertical_scroll_bar(
    const QStyleOptionComplex* option, QPainter* p, const QWidget* widget) const
{
    p->save();
    p->fillRect(option->rect, _bg);
    const bool over = option->state & State_MouseOver;
    auto part = [&](SubControl sc) { return subControlRect(CC_ScrollBar, option, sc, widget); };
    auto fill_for = [&](SubControl sc) {
        // A part is filled with the border colour only while the pointer is over the bar and that
        // part is active.
        const bool active = over && (option->activeSubControls & sc);
        return active ? _border : _panel;
    };
    const QRect up = part(SC_ScrollBarSubLine);
    const QRect down = part(SC_ScrollBarAddLine);
    const QRect slider = part(SC_ScrollBarSlider);
    for (auto [sc, r] : {std::pair{SC_ScrollBarSubLine, up}, std::pair{SC_ScrollBarAddLine, down},
             std::pair{SC_ScrollBarSlider, slider}}) {
        // A part whose rect is invalid is not drawn.
        if (!r.isValid())
            continue;
        p->fillRect(r, fill_for(sc));
        p->setPen(_border);
        // Shrinking by one keeps the one-pixel outline inside the part's rect.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (up.isValid())
        triangle(p, up, true, _text_dim);
    if (down.isValid())
        triangle(p, down, false, _text_dim);
    p->restore();
}

void ThemeStyle::_draw_combo(const QStyleOptionComplex* option, QPainter* p, const QWidget* widget) const
{
    p->save();
    const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
    p->fillRect(option->rect, _entry_bg);
    // The arrow area runs from the arrow's left edge to the field's right edge, at full height.
    const QRect arrow_area(
        arrow.left(), option->rect.top(), option->rect.right() - arrow.left() + 1, option->rect.height());
    p->fillRect(arrow_area, _card);
    triangle(p, arrow, false, Qt::white);  // CARD carries white text everywhere
    // A focused combo gets an accent outline.
    p->setPen((option->state & State_HasFocus) ? _accent : _border);
    p->drawRect(option->rect.adjusted(0, 0, -1, -1));
    p->restore();
}

void apply_themed_style()
{
    // QApplication takes ownership of the style. The roles are read once, here.
    QApplication::setStyle(new ThemeStyle(colours()));
}

namespace {

// The popup's delegate with heading rows of its own: disabled rows are drawn as
// headings, every other row by the delegate the combo box had.
class HeadingRowDelegate : public QStyledItemDelegate {
public:
    HeadingRowDelegate(QAbstractItemDelegate* rows, QObject* parent)
        : QStyledItemDelegate(parent), _rows(rows)
    {
        // Reparenting ties the wrapped delegate's lifetime to this one.
        _rows->setParent(this);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Enabled rows are drawn exactly as the combo's original delegate drew them.
        if (index.flags() & Qt::ItemIsEnabled) {
            _rows->paint(painter, option, index);
            return;
        }
        const QWidget* view = option.widget;
        const QPalette& palette = view ? view->palette() : option.palette;
        painter->save();
        // Active colours are used even in an inactive window, so headings look the same either
        // way.
        painter->fillRect(option.rect, palette.color(QPalette::Active, QPalette::Base));
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::Active, QPalette::Text));
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine,
            index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Heading rows take their size from the wrapped delegate, so they are as high as the other
        // rows.
        return _rows->sizeHint(option, index);
    }

private:
    QAbstractItemDelegate* _rows;
};

}  // namespace

void mark_heading_row(QComboBox* combo, int row)
{
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    // Only a QStandardItemModel (the combo's default) with an item at `row` is handled; otherwise
    // nothing changes.
    if (!model || !model->item(row))
        return;
    model->item(row)->setEnabled(false);
    // Repeated calls wrap the delegate only once.
    if (!dynamic_cast<HeadingRowDelegate*>(combo->itemDelegate()))
        combo->setItemDelegate(new HeadingRowDelegate(combo->itemDelegate(), combo));
}

}  // namespace zarn
