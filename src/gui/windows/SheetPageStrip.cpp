/*
 * Paints the preview's pages as a column of page-sized rectangles on a grey ground, each filled
 * with its image or with white paper. set_pages fixes the count and scale and asks for the minimum
 * size they need. set_image stores one page's image and repaints only that page. page_rect and
 * page_at convert between page indices and heights in the strip, with GAP spacing in both.
 */
#include "windows/SheetPageStrip.h"

#include "output/sheet/SheetPages.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zarn {

SheetPageStrip::SheetPageStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("preview_pages"));
    // paintEvent paints every pixel of the dirty area, grey ground first, so Qt need not clear it
    // beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize SheetPageStrip::page_size() const
{
    return {SheetPages::pixel_width(_scale), SheetPages::pixel_height(_scale)};
}

void SheetPageStrip::set_pages(int count, double scale)
{
    _images.resize(static_cast<std::size_t>(std::max(0, count)));
    _scale = scale;
    const QSize page = page_size();
    // Each page takes its own GAP above it, plus one GAP below the last page; e.g. 3 pages 100
    // pixels high need 3 * 112 + 12 = 348 pixels, and no pages need no height.
    setMinimumSize(page.width() + 2 * GAP, count > 0 ? count * (page.height() + GAP) + GAP : 0);
    update();
}

void SheetPageStrip::set_image(int index, QImage image)
{
    if (index < 0 || index >= page_count())
        return;
    _images[static_cast<std::size_t>(index)] = std::move(image);
    update(page_rect(index));
}

QRect SheetPageStrip::page_rect(int index) const
{
    const QSize page = page_size();
    // The page is centred when the strip is wider than it; otherwise it is held GAP from the left
    // edge.
    const int left = std::max(GAP, (width() - page.width()) / 2);
    return {left, GAP + index * (page.height() + GAP), page.width(), page.height()};
}

int SheetPageStrip::page_at(int y) const
{
    if (_images.empty())
        return -1;
    const int pitch = page_size().height() + GAP;
    // Subtracting half a GAP splits each gap between its two neighbours; e.g. with pitch 112, y =
    // 120 gives (120 - 6) / 112 = 1, the page starting at 124. Heights above or below all pages
    // clamp to the first or last page.
    return std::clamp(pitch > 0 ? (y - GAP / 2) / pitch : 0, 0, page_count() - 1);
}

void SheetPageStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x60, 0x60, 0x68));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < page_count(); ++i) {
        const QRect page = page_rect(i);
        // The margin takes in the shadow, which reaches 2 pixels down and right. Pages whose page
        // and shadow miss the dirty area are skipped.
        if (!page.adjusted(-2, -2, 3, 3).intersects(event->rect()))
            continue;
        painter.fillRect(page.translated(2, 2), QColor(0, 0, 0, 80));
        const QImage& image = _images[static_cast<std::size_t>(i)];
        // drawImage fits the image to the page rectangle, so an image rendered for another scale
        // shows stretched.
        if (image.isNull())
            painter.fillRect(page, Qt::white);
        else
            painter.drawImage(page, image);
    }
}

}  // namespace zarn
