#pragma once
// Places its widgets one after another from the left and starts a new line when the
// next one would not fit, so a long row of choices never overlaps at narrow widths.
// In a right-to-left layout the lines start at the right.

#include <QLayout>
#include <QList>

namespace zarn {

class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int h_spacing, int v_spacing);
    explicit FlowLayout(int h_spacing = 0, int v_spacing = 0);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;
    Qt::LayoutDirection direction() const;

    QList<QLayoutItem*> _items;
    int _h_spacing;
    int _v_spacing;
};

}  // namespace zarn
