#pragma once
// A flat button with a hand cursor: a filled background with its text, and other
// colours while pressed. The kit's `mk_btn` makes them; the main window's tab and
// page buttons are the same widget with their own colours and spacing.
//
// Every flat button is a Tab stop: Space and Return press it, and while it has the
// keyboard focus a ring is drawn just inside its edge, in a colour that stands out
// from its background (contrast of at least 3:1).

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

namespace zarn {

struct FlatButtonColours {
    QColor background;
    QColor text;
    QColor active_background;  // while pressed
    QColor active_text;
};

class FlatButton : public QAbstractButton {
    Q_OBJECT
public:
    FlatButton(QWidget* parent, const QString& text, const FlatButtonColours& colours, const QFont& font,
        const QMargins& padding);

    // The text is shown as it stands: an "&" is no mnemonic marker, so it gives the
    // button no Alt shortcut and stays in the name accessibility tools read out.
    // (Hides QAbstractButton::setText; set texts through a FlatButton pointer.)
    void setText(const QString& text);

    void set_colours(const FlatButtonColours& colours);
    const FlatButtonColours& colours() const { return _colours; }
    // Qt::AlignCenter by default; toggles use Qt::AlignLeft.
    void set_alignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colour of the focus ring on that background: the text colour when it
    // stands out enough, otherwise black or white, whichever stands out more.
    static QColor focus_ring_colour(const QColor& background, const QColor& text);
    static constexpr int FOCUS_RING_WIDTH = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    FlatButtonColours _colours;
    QMargins _padding;
    Qt::Alignment _alignment = Qt::AlignCenter;
};

}  // namespace zarn
