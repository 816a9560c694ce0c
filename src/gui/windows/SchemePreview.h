#pragma once
// The settings window's preview strip: five surface swatches (BG, Panel, Card, Row,
// Entry) outlined in the scheme's border colour above seven accent swatches (Acc1,
// Acc2, Acc3, Pos, Del, Text, Dim), each labelled. It draws the scheme it was last
// given, not the one in force, and its width for the drawing is its natural width.

#include "ui/ColourScheme.h"

#include <QWidget>

namespace zarn {

class SchemePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int NATURAL_WIDTH = 420;
    static constexpr int HEIGHT = 80;

    explicit SchemePreview(QWidget* parent);

    void show_scheme(const Scheme& scheme);
    const Scheme& shown() const { return _scheme; }

    QSize sizeHint() const override { return {NATURAL_WIDTH, HEIGHT}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Black on a light swatch, white on a dark one (luma above 128 is light).
    static QColor label_colour(const QColor& fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _role(const char* role) const;

    Scheme _scheme;
};

}  // namespace zarn
