#pragma once
// One text of the Summary page's rows as screen readers see it: a static text with
// its words as its name and its place on the screen.

#include <QAccessibleInterface>
#include <QPointer>

namespace zarn {

class SummaryRows;

class SummaryTextAccessible : public QAccessibleInterface {
public:
    SummaryTextAccessible(SummaryRows* rows, int index);

    SummaryRows* rows() const { return _rows; }
    int index() const { return _index; }

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    QPointer<SummaryRows> _rows;
    int _index;
};

}  // namespace zarn
