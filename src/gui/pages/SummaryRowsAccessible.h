#pragma once
// What screen readers see of the Summary page's rows: the rows widget as a client
// area whose children are its texts, in reading order (SummaryTextAccessible).

#include <QAccessibleWidget>

namespace zarn {

class SummaryRows;

// Makes the toolkit use this interface for every SummaryRows (once per process).
void install_summary_rows_accessible();

class SummaryRowsAccessible : public QAccessibleWidget {
public:
    explicit SummaryRowsAccessible(SummaryRows* rows);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    SummaryRows* rows() const;
};

}  // namespace zarn
