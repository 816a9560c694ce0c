/*
 * Works out which page of a long list to show and draws the pager that moves between those pages.
 * page_start clamps a position into the list and rounds it down to a page boundary. page_span adds
 * that page's row count, and turn_page steps one page at a time. RowPager only emits turn(-1 or
 * +1) from its arrow buttons and shows whatever range it is given, so the owning list picks the
 * new first row and then calls show_range again.
 */
#include "editors/RowPager.h"

#include "editors/EditorWidgets.h"
#include "ui/ColourScheme.h"
#include "ui/FlatButton.h"
#include "ui/ScrollRegion.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <QLabel>

namespace zarn::editors {

void reveal_row_later(QObject* context, QWidget* row, ScrollRegion* region)
{
    // Guarded pointers turn null if the row or region is destroyed before the timer fires, for
    // example by a rebuild.
    QPointer<QWidget> shown_row = row;
    QPointer<ScrollRegion> shown_region = region;
    // A zero-delay single shot runs after the pending layout work; tying it to context drops the
    // call if context dies first.
    QTimer::singleShot(0, context, [shown_row, shown_region] {
        if (shown_row && shown_region)
            shown_region->canvas()->ensureWidgetVisible(shown_row, 0, 0);
    });
}

std::size_t page_start(std::size_t first, std::size_t total)
{
    if (total == 0)
        return 0;
    const std::size_t last = total - 1;
    // With 1200 rows, first 742 gives 500, and first 1300 clamps to 1199 and gives 1000, the last
    // page.
    return (std::min(first, last) / ROWS_PER_PAGE) * ROWS_PER_PAGE;
}

PageSpan page_span(std::size_t first, std::size_t total)
{
    const std::size_t start = page_start(first, total);
    // start is at most total - 1, so this cannot underflow: 1200 rows from 1000 gives 200 rows,
    // and 0 rows gives {0, 0}.
    return {start, std::min(total - start, ROWS_PER_PAGE)};
}

std::size_t turn_page(std::size_t first, int direction, std::size_t total)
{
    if (direction < 0)
        return first >= ROWS_PER_PAGE ? first - ROWS_PER_PAGE : 0;
    // Steps on only while the next start is inside the list: 500 of 1200 goes to 1000, and 1000
    // stays at 1000.
    return first + ROWS_PER_PAGE < total ? first + ROWS_PER_PAGE : first;
}

RowPager::RowPager(QWidget* parent, const QString& background) : QFrame(parent)
{
    setObjectName(QStringLiteral("row_pager"));
    const ColourRoles& c = colours();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 6, 0);
    row->setSpacing(4);
    _back = mk_btn(this, QStringLiteral("◀"), [this] { emit turn(-1); }, {.bg = c.CARD, .small = true});
    _back->setObjectName(QStringLiteral("rows_back"));
    _range = mk_label(this, {}, c.TEXT_DIM, background, kit_font(QStringLiteral("Courier"), 8));
    _range->setObjectName(QStringLiteral("rows_range"));
    _next = mk_btn(this, QStringLiteral("▶"), [this] { emit turn(+1); }, {.bg = c.CARD, .small = true});
    _next->setObjectName(QStringLiteral("rows_next"));
    row->addWidget(_back);
    row->addWidget(_range);
    row->addWidget(_next);
    hide();
}

void RowPager::show_range(std::size_t first, std::size_t shown, std::size_t total)
{
    if (total <= ROWS_PER_PAGE) {
        hide();
        return;
    }
    // Shown 1-based: first 500, shown 500, total 1200 reads 501–1000 / 1200.
    _range->setText(QStringLiteral("%1–%2 / %3").arg(first + 1).arg(first + shown).arg(total));
    _back->setEnabled(first > 0);
    _next->setEnabled(first + shown < total);
    show();
}

}  // namespace zarn::editors
