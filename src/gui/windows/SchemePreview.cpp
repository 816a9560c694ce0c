/*
 * Paints a fixed-height strip from its own copy of a Scheme: a row of five outlined surface boxes
 * above a row of seven filled accent boxes. show_scheme replaces the copy and schedules a repaint.
 * paintEvent looks each role up through _role, which falls back to the first built-in scheme and
 * then to black, so a scheme with missing roles still draws.
 */
#include "windows/SchemePreview.h"

#include "ui/Fonts.h"

#include <QPainter>

#include <array>
#include <utility>

namespace zarn {

SchemePreview::SchemePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings_preview_canvas"));
    setFixedHeight(HEIGHT);
    setMinimumWidth(NATURAL_WIDTH);
    setFocusPolicy(Qt::NoFocus);
}

void SchemePreview::show_scheme(const Scheme& scheme)
{
    _scheme = scheme;
    update();
}

QColor SchemePreview::_role(const char* role) const
{
    if (const std::string* value = _scheme.find(role))
        return QColor(QString::fromStdString(*value));
    if (const std::string* fallback = SCHEMES().front().second.find(role))
        return QColor(QString::fromStdString(*fallback));
    return QColor(Qt::black);
}

QColor SchemePreview::label_colour(const QColor& fill)
{
    // Rec. 601 weights on 0–255 channels. #ffff00 gives about 226, so it gets black labels;
    // #0000ff gives about 29, so it gets white ones.
    const double luma = 0.299 * fill.red() + 0.587 * fill.green() + 0.114 * fill.blue();
    return luma > 128 ? QColor(QStringLiteral("#000000")) : QColor(QStringLiteral("#ffffff"));
}

void SchemePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), _role("BG"));
    painter.setFont(kit_font(QStringLiteral("Georgia"), 7));
    // The drawing keeps its natural width; a wider section shows BG beside it. In a
    // mirrored (right-to-left) layout it starts at the right edge.
    const int W = sizeHint().width() > 0 ? sizeHint().width() : NATURAL_WIDTH;
    const int H = HEIGHT;
    // With W of 420 in a widget 500 pixels wide, a right-to-left layout starts the drawing at x
    // 80.
    const int x0 = layoutDirection() == Qt::RightToLeft ? width() - W : 0;

    static constexpr std::array<std::pair<const char*, const char*>, 5> surfaces{
        {{"BG", "BG"}, {"PANEL", "Panel"}, {"CARD", "Card"}, {"ROW_ALT", "Row"}, {"ENTRY_BG", "Entry"}}};
    // 420 / 5 gives boxes 84 pixels wide; the accent row below gets 420 / 7 = 60.
    const int w = W / 5;
    painter.setPen(QPen(_role("BORDER"), 1));
    for (int i = 0; i < 5; ++i) {
        const QRect box(x0 + i * w, 0, w, 36);
        painter.setBrush(_role(surfaces[i].first));
        painter.setPen(QPen(_role("BORDER"), 1));
        // Shrunk by one pixel so the 1-pixel outline stays inside the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(_role("TEXT"));
        painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(surfaces[i].second));
    }

    static constexpr std::array<std::pair<const char*, const char*>, 7> accents{
        {{"ACCENT", "Acc1"}, {"ACCENT2", "Acc2"}, {"ACCENT3", "Acc3"}, {"GREEN", "Pos"}, {"RED_C", "Del"},
            {"TEXT", "Text"}, {"TEXT_DIM", "Dim"}}};
    const int a = W / 7;
    for (int i = 0; i < 7; ++i) {
        // Starts 6 pixels below the 36-pixel surface row. With HEIGHT 80 these boxes are 36 high
        // and end 2 pixels above the bottom.
        const QRect box(x0 + i * a, 42, a, H - 2 - 42);
        const QColor fill = _role(accents[i].first);
        painter.fillRect(box, fill);
        painter.setPen(label_colour(fill));
        painter.drawText(box, Qt::AlignCenter, QString::fromLatin1(accents[i].second));
    }
}

}  // namespace zarn
