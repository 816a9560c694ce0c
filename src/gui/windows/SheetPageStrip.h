#pragma once
// The pages of the sheet preview, one below the other on a grey ground, each the
// size of an A4 page at the preview's scale, centred across the strip's width (the
// strip fills the view's width and asks for the room its pages need). A page shows the image it was given,
// stretched to the page's size when it was drawn for another scale (until it is drawn
// again), or blank paper while it has none.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <vector>

namespace zarn {

class SheetPageStrip : public QWidget {
    Q_OBJECT
public:
    // Space around and between the pages, in pixels.
    static constexpr int GAP = 12;

    explicit SheetPageStrip(QWidget* parent);

    // The number of pages and their scale in pixels per point; the strip asks for the
    // size they need. Images of pages beyond the count go.
    void set_pages(int count, double scale);
    int page_count() const { return static_cast<int>(_images.size()); }
    double scale() const { return _scale; }

    void set_image(int index, QImage image);
    const QImage& image(int index) const { return _images.at(static_cast<std::size_t>(index)); }

    // Where page `index` stands in the strip.
    QRect page_rect(int index) const;
    // The page at that height of the strip (the nearest one in a gap); -1 without pages.
    int page_at(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize page_size() const;

    std::vector<QImage> _images;
    double _scale = 1;
};

}  // namespace zarn
