#include "ui/KitEntry.h"

#include "ui/Fonts.h"
#include "ui/InputLook.h"

#include <QPainter>
#include <QPointer>

namespace zarn {

KitEntry::KitEntry(QWidget* parent, TextCellRef cell, int width_chars, const QFont& font)
    : QLineEdit(parent), _colours(InputColours::current()), _width_chars(width_chars)
{
    setFont(font);
    setFrame(false);
    setTextMargins(INPUT_PAD_X, 1, INPUT_PAD_X, 1);
    apply_input_look(this, _colours);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        TextCellRef c = _binding.cell();
        if (c.valid())
            c.set_text(text.toStdString());
    });
    set_cell(cell);
}

void KitEntry::set_cell(TextCellRef cell)
{
    if (!cell.valid()) {
        _binding.unbind();
        return;
    }
    QPointer<KitEntry> self(this);
    _binding.bind(cell, [self] {
        if (self)
            self->_show_cell();
    });
    _show_cell(true);
}

void KitEntry::_show_cell(bool rebound)
{
    // The undo history belongs to the cell it was typed for: a new cell starts with
    // none, even when it holds the same text (setText clears it). A write of the same
    // cell that shows what is already there keeps the history.
    const QString text = QString::fromStdString(_binding.cell().text());
    if (!rebound && text == this->text())
        return;
    const int pos = cursorPosition();
    setText(text);
    setCursorPosition(std::min<int>(pos, text.size()));
}

QSize KitEntry::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    s.setWidth(char_width_px(font(), _width_chars) + 2 * INPUT_PAD_X + 2);
    return s;
}

QSize KitEntry::minimumSizeHint() const
{
    return QSize(std::min(sizeHint().width(), char_width_px(font(), 2) + 2 * INPUT_PAD_X + 2),
        QLineEdit::minimumSizeHint().height());
}

void KitEntry::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter p(this);
    paint_outline(p, rect(), hasFocus() ? _colours.focus : _colours.border);
}

void KitEntry::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void KitEntry::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

}  // namespace zarn
