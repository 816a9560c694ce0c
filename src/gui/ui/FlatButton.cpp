#include "ui/FlatButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QVariant>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zarn {

namespace {

constexpr int FOCUS_RING_INSET = 2;

// Relative luminance of a colour as the WCAG contrast formula defines it.
double luminance(const QColor& colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green())
        + 0.0722 * channel(colour.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor FlatButton::focus_ring_colour(const QColor& background, const QColor& text)
{
    if (contrast(text, background) >= 3.0)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrast(black, background) > contrast(white, background) ? black : white;
}

FlatButton::FlatButton(QWidget* parent, const QString& text, const FlatButtonColours& colours,
    const QFont& font, const QMargins& padding)
    : QAbstractButton(parent), _colours(colours), _padding(padding)
{
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FlatButton::setText(const QString& text)
{
    QAbstractButton::setText(text);
    setShortcut(QKeySequence());
    setAccessibleName(text);
}

void FlatButton::set_colours(const FlatButtonColours& colours)
{
    _colours = colours;
    update();
}

void FlatButton::set_alignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    update();
}

QSize FlatButton::sizeHint() const
{
    const QFontMetrics fm(font());
    QSize text_size = fm.size(0, text().isEmpty() ? QStringLiteral(" ") : text());
    // Leave room for the emoji fallback, which can be a little wider than measured.
    return QSize(text_size.width() + _padding.left() + _padding.right() + 2,
        text_size.height() + _padding.top() + _padding.bottom() + 2);
}

QSize FlatButton::minimumSizeHint() const
{
    return sizeHint();
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool active = isDown() || isChecked();
    QColor bg = active ? _colours.active_background : _colours.background;
    QColor fg = active ? _colours.active_text : _colours.text;
    if (!isEnabled()) {
        // Greyed: the text fades halfway into the background.
        fg = QColor((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2, (fg.blue() + bg.blue()) / 2);
    }
    p.fillRect(rect(), bg);
    p.setPen(fg);
    p.setFont(font());
    const QRect inner = rect().marginsRemoved(_padding).adjusted(1, 1, -1, -1);
    // A button squeezed below its text's width shows the text cut with "…" and
    // the whole text as its tool tip (unless it has a tool tip of its own).
    const QFontMetrics fm(font());
    const bool elided = !text().isEmpty() && fm.horizontalAdvance(text()) > inner.width() + 2;
    const char* tip_property = "zarn_elided_tip";
    if (elided && (toolTip().isEmpty() || property(tip_property).toBool())) {
        setToolTip(text());
        setProperty(tip_property, true);
    } else if (!elided && property(tip_property).toBool()) {
        setToolTip({});
        setProperty(tip_property, false);
    }
    const QString shown = elided ? fm.elidedText(text(), Qt::ElideRight, inner.width()) : text();
    p.drawText(inner, static_cast<int>(_alignment | Qt::AlignVCenter) | Qt::TextDontClip, shown);
    if (hasFocus()) {
        const int w = FOCUS_RING_WIDTH;
        QPen pen(focus_ring_colour(bg, active ? _colours.active_text : _colours.text), w);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Two pixels in from the edge, so that the button's own colour frames the ring
        // on both sides, whatever the colour around the button.
        const double in = FOCUS_RING_INSET + w / 2.0;
        p.drawRect(QRectF(rect()).adjusted(in, in, -in, -in));
    }
}

void FlatButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the toolkit's own (pressed on press, clicked on release); Return and
    // Enter click at once, as they do on the dialog buttons of the platform.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void FlatButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

}  // namespace zarn
