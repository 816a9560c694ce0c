// Draws the sheet's header logo "ZARN2_Retro_logo_qorvi_250px.png" (250 x 100 px,
// 2.5:1, 8-bit RGBA, not interlaced) from a vector drawing. Run once; the PNG it
// writes is committed beside this program:
//   QT_QPA_PLATFORM=offscreen build/zarn2nd-logo ZARN2_Retro_logo_qorvi_250px.png

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// The image size in pixels. Every coordinate in draw() is in this space, and 250 / 100 gives the
// 2.5:1 shape.
constexpr int W = 250;
constexpr int H = 100;

// addText places the text's baseline at y 0. The horizontal shift then centres the bounding box on
// centre_x, and the vertical shift moves the baseline to baseline. For example, a box centred at x
// 40 with centre_x 125 moves 85 px right.
QPainterPath text_path(const QString& text, const QFont& font, double centre_x, double baseline)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(centre_x - box.center().x(), baseline);
    return path;
}

void draw(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);

    // A slanted frame with a double border.
    QPainterPath frame;
    // Inset 6 px on every side, this gives a 238 x 88 rectangle; a fill alpha of 235 leaves it
    // slightly see-through.
    frame.addRoundedRect(QRectF(6, 6, W - 12, H - 12), 10, 10);
    p.fillPath(frame, QColor(0x16, 0x16, 0x2a, 235));
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 3));
    p.drawPath(frame);
    p.setPen(QPen(QColor(0xff, 0xd2, 0x5a, 160), 1));
    // The inner border is inset 11 px, giving 228 x 78, so it runs just inside the 3 px red
    // stroke.
    p.drawRoundedRect(QRectF(11, 11, W - 22, H - 22), 7, 7);

    // A retro sun behind the word: a disc cut by horizontal gaps.
    QLinearGradient sun(0, 18, 0, 62);
    sun.setColorAt(0, QColor(0xff, 0xe0, 0x6a));
    sun.setColorAt(1, QColor(0xe0, 0x3c, 0x8a));
    QPainterPath disc;
    // The disc is centred at (125, 52) with radius 34, so it spans y 18 to 86; the gradient's 18
    // to 62 span covers the part the clip keeps.
    disc.addEllipse(QPointF(W / 2.0, 52), 34, 34);
    QPainterPath clip;
    clip.addRect(0, 0, W, 62);
    for (int i = 0; i < 4; ++i) {
        QPainterPath gap;
        // The gaps sit at y 40, 46, 52 and 58 and are 1.5, 2.2, 2.9 and 3.6 px high, so each
        // stripe is thicker than the one above it.
        gap.addRect(0, 40 + i * 6, W, 1.5 + i * 0.7);
        clip = clip.subtracted(gap);
    }
    // The disc is cut by the striped rectangle, so only its upper part shows, and it has the gaps.
    p.fillPath(disc.intersected(clip), sun);

    // "ZARN" in slanted capitals with a gradient fill and a dark outline.
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setBold(true);
    big.setPixelSize(46);
    big.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QPainterPath word = text_path(QStringLiteral("ZARN"), big, W / 2.0 - 8, 62);
    // Qt applies the last call first, so a point is moved up by 62, sheared, and moved back. The
    // shear therefore pivots on the baseline. For example, a point 34 px above y 62 moves 0.18 ×
    // 34 ≈ 6 px right, and the letters lean right.
    QTransform slant;
    slant.translate(0, 62);
    slant.shear(-0.18, 0);
    slant.translate(0, -62);
    word = slant.map(word);
    QLinearGradient chrome(0, 24, 0, 62);
    chrome.setColorAt(0, QColor(0xf4, 0xf8, 0xff));
    // The stops at 0.48 and 0.52 make a sharp light-to-dark edge at about y 24 + 0.5 × 38 = 43.
    chrome.setColorAt(0.48, QColor(0x9c, 0xc8, 0xf0));
    chrome.setColorAt(0.52, QColor(0x2d, 0x4f, 0x8c));
    chrome.setColorAt(1, QColor(0xc7, 0xeb, 0xfc));
    // The 4 px outline is stroked before the fill, so the fill covers its inner half and only
    // about 2 px shows outside the letters.
    p.setPen(QPen(QColor(0x0c, 0x0c, 0x18), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(word);
    p.fillPath(word, chrome);

    // The "2" badge and the edition line.
    QPainterPath badge;
    // The badge is centred at (223, 27) with radius 13, in the top right corner inside the frame.
    badge.addEllipse(QPointF(W - 27, 27), 13, 13);
    p.fillPath(badge, QColor(0xc0, 0x39, 0x2b));
    p.setPen(QPen(QColor(0xff, 0xfc, 0xd6), 1.5));
    p.drawPath(badge);
    QFont two(QStringLiteral("DejaVu Sans"));
    two.setBold(true);
    two.setPixelSize(18);
    // The digit is centred on the badge's x, with its baseline 7 px below the badge centre.
    p.fillPath(text_path(QStringLiteral("2"), two, W - 27, 34), QColor(0xff, 0xfc, 0xd6));

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setBold(true);
    small.setPixelSize(11);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.fillPath(text_path(QStringLiteral("2ND EDITION"), small, W / 2.0, 80), QColor(0xff, 0xd2, 0x5a));
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 2));
    // The two red rules, x 24 to 60 and x 190 to 226, sit at y 76 beside the edition line, whose
    // baseline is 80.
    p.drawLine(QPointF(24, 76), QPointF(60, 76));
    p.drawLine(QPointF(W - 60, 76), QPointF(W - 24, 76));
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and text paths need a QGuiApplication, so it is created before the arguments are
    // checked.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarn2nd-logo OUT.png\n");
        return 2;
    }
    QImage image(W, H, QImage::Format_ARGB32);
    // Starting transparent keeps the corners outside the rounded frame see-through in the PNG.
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope, so painting has ended before the image is saved.
        QPainter painter(&image);
        draw(painter);
    }
    // The exit codes are 2 for wrong usage, 1 when the file cannot be written, and 0 on success.
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
