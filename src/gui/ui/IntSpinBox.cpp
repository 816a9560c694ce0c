#include "ui/IntSpinBox.h"

#include "model/IntOr.h"
#include "ui/ColourScheme.h"
#include "ui/Fonts.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace zarn {

namespace {

void draw_triangle(QPainter& p, const QRect& r, bool up, const QColor& colour)
{
    const QPointF c = QRectF(r).center();
    const qreal half = std::max<qreal>(2.0, std::min(r.width(), r.height()) / 4.0);
    QPainterPath path;
    if (up) {
        path.moveTo(c.x() - half, c.y() + half / 2);
        path.lineTo(c.x() + half, c.y() + half / 2);
        path.lineTo(c.x(), c.y() - half / 2);
    } else {
        path.moveTo(c.x() - half, c.y() - half / 2);
        path.lineTo(c.x() + half, c.y() - half / 2);
        path.lineTo(c.x(), c.y() + half / 2);
    }
    path.closeSubpath();
    p.fillPath(path, colour);
}

}  // namespace

IntSpinBox::IntSpinBox(
    QWidget* parent, TextCellRef cell, int width_chars, const QFont& font, int lowest, int highest)
    : QAbstractSpinBox(parent),
      _colours(InputColours::current()),
      _arrow_bg(colours().CARD),
      _width_chars(width_chars),
      _lowest(lowest),
      _highest(highest)
{
    setFont(font);
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    apply_input_look(this, _colours);
    apply_input_look(lineEdit(), _colours);
    lineEdit()->setTextMargins(INPUT_PAD_X, 0, 0, 0);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        TextCellRef c = _binding.cell();
        if (c.valid())
            c.set_text(text.toStdString());
    });
    set_cell(cell);
}

void IntSpinBox::set_cell(TextCellRef cell)
{
    _invalid = false;
    update();
    if (!cell.valid()) {
        _binding.unbind();
        return;
    }
    QPointer<IntSpinBox> self(this);
    _binding.bind(cell, [self] {
        if (self)
            self->_on_cell_written();
    });
    _show_cell(true);
}

void IntSpinBox::set_range(int lowest, int highest)
{
    _lowest = lowest;
    _highest = highest;
}

void IntSpinBox::_on_cell_written()
{
    _show_cell();
    _invalid = !_binding.cell().reads_as_integer();
    update();
}

void IntSpinBox::_show_cell(bool rebound)
{
    // The editor's undo history belongs to the cell it was typed for: a new cell
    // starts with none, even when it holds the same text (setText clears it). A write
    // of the same cell that shows what is already there keeps the history, so undo
    // of typing still works.
    const QString text = QString::fromStdString(_binding.cell().text());
    QLineEdit* edit = lineEdit();
    if (!rebound && text == edit->text())
        return;
    const int pos = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(std::min<int>(pos, text.size()));
}

int IntSpinBox::value() const
{
    const auto reading = parse_whole_number(lineEdit()->text().toStdString());
    if (!reading)
        return 0;
    return static_cast<int>(
        std::clamp<std::int64_t>(*reading, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void IntSpinBox::set_value(int value)
{
    const std::string text = std::to_string(value);
    TextCellRef c = _binding.cell();
    if (c.valid())
        c.set_text(text);
    else
        lineEdit()->setText(QString::fromStdString(text));
}

QColor IntSpinBox::outline_colour() const
{
    if (hasFocus())
        return _colours.focus;
    return _invalid ? _colours.invalid : _colours.border;
}

void IntSpinBox::stepBy(int steps)
{
    const auto reading = parse_whole_number(lineEdit()->text().toStdString());
    std::int64_t value = _lowest;
    if (reading)
        value = std::clamp<std::int64_t>(*reading + steps, _lowest, _highest);
    set_value(static_cast<int>(value));
}

QValidator::State IntSpinBox::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

void IntSpinBox::fixup(QString&) const
{
}

QAbstractSpinBox::StepEnabled IntSpinBox::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

QSize IntSpinBox::sizeHint() const
{
    const QSize base = QAbstractSpinBox::sizeHint();
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const int arrows = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this).width();
    return QSize(
        char_width_px(font(), _width_chars) + 2 * INPUT_PAD_X + 4 + std::max(arrows, 12), base.height());
}

QSize IntSpinBox::minimumSizeHint() const
{
    return sizeHint();
}

void IntSpinBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), _colours.background);
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
    const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxDown, this);
    const QRect arrows = up | down;
    // The arrows stand at the trailing edge: the right one, or the left one when the
    // layout is mirrored (the style gives their rectangles on screen).
    if (isRightToLeft())
        p.fillRect(QRect(0, 0, arrows.right() + 1, height()), _arrow_bg);
    else
        p.fillRect(QRect(arrows.left(), 0, width() - arrows.left(), height()), _arrow_bg);
    // White reads on CARD in every scheme: it is the header colour under white text.
    draw_triangle(p, up, true, Qt::white);
    draw_triangle(p, down, false, Qt::white);
    paint_outline(p, rect(), outline_colour());
}

void IntSpinBox::wheelEvent(QWheelEvent* event)
{
    // The wheel scrolls the page around the spin box, never the value.
    event->ignore();
}

void IntSpinBox::resizeEvent(QResizeEvent* event)
{
    QAbstractSpinBox::resizeEvent(event);
    _place_editor();
}

void IntSpinBox::showEvent(QShowEvent* event)
{
    QAbstractSpinBox::showEvent(event);
    _place_editor();
}

// The editor stands inside the outline, beside the arrows (left of them, or right of
// them in a mirrored layout), so the outline stays visible.
void IntSpinBox::_place_editor()
{
    QStyleOptionSpinBox opt;
    initStyleOption(&opt);
    const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
    const int h = std::max(0, height() - 2);
    if (isRightToLeft())
        lineEdit()->setGeometry(QRect(up.right() + 1, 1, std::max(0, width() - up.right() - 2), h));
    else
        lineEdit()->setGeometry(QRect(1, 1, std::max(0, up.left() - 1), h));
}

void IntSpinBox::changeEvent(QEvent* event)
{
    QAbstractSpinBox::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _place_editor();
}

void IntSpinBox::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    update();
}

void IntSpinBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    update();
}

}  // namespace zarn
