#include "ui/FlatButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace zarn {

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

void FlatButton::set_padding(const QMargins& padding)
{
    _padding = padding;
    updateGeometry();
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
    p.drawText(inner, static_cast<int>(_alignment | Qt::AlignVCenter) | Qt::TextDontClip, text());
}

void FlatButton::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

}  // namespace zarn
