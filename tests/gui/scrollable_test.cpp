// Scrollable regions: the inner frame's size rule and the wheel rule over nested
// regions, with wheel events sent to the widget under the pointer.

#include "model/Observable.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QTest>

using namespace zarn;

namespace {

// A column of fixed-height rows.
QVBoxLayout* fill_rows(QWidget* inner, int rows, int row_height, const QString& prefix)
{
    // Zero margins and zero spacing make the column exactly rows × row_height tall, so 3 rows of
    // 30 px give the 90 px the tests expect; the "prefix_i" object names let tests find one row
    // with findChild.
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < rows; ++i) {
        auto* row = new QLabel(QStringLiteral("%1 %2").arg(prefix).arg(i), inner);
        row->setObjectName(QStringLiteral("%1_%2").arg(prefix).arg(i));
        row->setFixedHeight(row_height);
        layout->addWidget(row);
    }
    return layout;
}

void wheel(QWidget* target, int delta)
{
    // The event is aimed at the centre of the target, with the pointer given in both local and
    // global coordinates. It carries only a vertical angle delta and an empty pixel delta; a
    // positive delta is a turn up. sendEvent delivers it synchronously, so scroll positions can be
    // read straight after the call.
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

int pos(const ScrollRegion* region)
{
    // The vertical scroll bar value of the region's canvas, the offset the tests compare against
    // multiples of 20 px, one ScrollCanvas::STEP_PX each.
    return region->canvas()->verticalScrollBar()->value();
}

// A page region 300 px high holding a title, a list region 120 px high and more
// rows below.
struct Page {
    // The window owns every widget through Qt parenting, so destroying a Page tears the whole tree
    // down.
    QWidget window;
    ScrollRegion* page = nullptr;
    ScrollRegion* list = nullptr;
    QWidget* list_inner = nullptr;

    // list_rows sets how far the list can scroll: rows are 30 px in a 120 px view, so 10 rows
    // leave 300 − 120 = 180 px and 2 rows (60 px) leave nothing. The 40 px title, the list and the
    // 20 rows of 30 px below make the page taller than the 300 px window, so the page scrolls too.
    explicit Page(int list_rows)
    {
        auto* top = new QVBoxLayout(&window);
        top->setContentsMargins(0, 0, 0, 0);
        // scrollable returns the outer region and the inner frame that holds the content; the
        // content's layout goes on the inner frame and the outer region goes into the parent's
        // layout.
        auto [outer, inner] = scrollable(&window);
        page = outer;
        top->addWidget(outer);
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        auto* title = new QLabel("title", inner);
        title->setObjectName("title");
        title->setFixedHeight(40);
        column->addWidget(title);
        auto parts = scrollable(inner);
        list = parts.outer;
        list_inner = parts.inner;
        // A fixed height gives the nested region a view smaller than its rows.
        list->setFixedHeight(120);
        fill_rows(list_inner, list_rows, 30, "item");
        column->addWidget(list);
        auto* below = new QWidget(inner);
        fill_rows(below, 20, 30, "below");
        column->addWidget(below);
        window.resize(400, 300);
        window.show();
        // Waiting for exposure and then processing events lets the layouts settle, so scroll
        // ranges are known before any wheel is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }
};

}  // namespace

class ScrollableTest : public QObject {
    Q_OBJECT
private slots:
    void inner_frame_spans_the_canvas();
    void wheel_units_data();
    void wheel_units();
    void wheel_scrolls_innermost_region_first();
    void list_that_fits_passes_the_wheel_on();
    void fine_wheels_move_nothing_data();
    void fine_wheels_move_nothing();
    void fine_wheels_add_up_to_units_data();
    void fine_wheels_add_up_to_units();
    void a_long_text_field_scrolls_before_its_region();
    void wheel_outside_regions_and_over_inputs();
    void registry_follows_canvas_lifetime();
};

void ScrollableTest::inner_frame_spans_the_canvas()
{
    QWidget window;
    auto* top = new QVBoxLayout(&window);
    // The colour argument is expected to become the outer region's palette Window colour.
    auto [outer, inner] = scrollable(&window, "#123456");
    top->addWidget(outer);
    auto* rows = fill_rows(inner, 3, 30, "row");
    window.resize(500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    // The inner frame is as wide as the canvas viewport but only as tall as its content needs.
    QCOMPARE(inner->width(), outer->canvas()->viewport()->width());
    QCOMPARE(inner->height(), 90);  // what the content needs, not the view's height
    QCOMPARE(outer->palette().color(QPalette::Window), QColor("#123456"));

    // Widening the window must carry the inner frame's width along.
    window.resize(700, 400);
    QApplication::processEvents();
    QCOMPARE(inner->width(), outer->canvas()->viewport()->width());

    // Widgets added later grow the inner frame and can be scrolled to.
    for (int i = 0; i < 20; ++i) {
        auto* extra = new QLabel("extra", inner);
        extra->setFixedHeight(30);
        rows->addWidget(extra);
    }
    // QTRY_ because the layout grows the frame through posted events; the 3 first rows plus 20
    // extra at 30 px each give 690 px.
    QTRY_COMPARE(inner->height(), 23 * 30);
    // One notch down over a label added later scrolls the region by one step from 0.
    wheel(inner->findChildren<QLabel*>().last(), -120);
    QCOMPARE(pos(outer), ScrollCanvas::STEP_PX);
}

void ScrollableTest::wheel_units_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("units");
    // A unit is the angle delta divided by 120, truncated toward zero, with the sign flipped so
    // that down is positive: 120 gives -1, -240 gives 2, 100 and -60 give 0, and 180 gives -1
    // because the half notch is dropped.
    QTest::newRow("one notch up") << 120 << -1;
    QTest::newRow("two notches down") << -240 << 2;
    QTest::newRow("fine up") << 100 << 0;
    QTest::newRow("fine down") << -60 << 0;
    QTest::newRow("one and a half") << 180 << -1;
}

void ScrollableTest::wheel_units()
{
    QFETCH(int, delta);
    QFETCH(int, units);
    QCOMPARE(zarn::wheel_units(delta), units);
}

void ScrollableTest::wheel_scrolls_innermost_region_first()
{
    Page p(10);  // 300 px of rows in a 120 px view: 180 px to scroll
    QWidget* item = p.list_inner->findChild<QLabel*>("item_1");

    // Down over the list: the list moves to its end, 20 px per unit...
    for (int i = 0; i < 9; ++i) {
        // Each of the 9 notches goes to the list, and 9 × 20 = 180, so the page must still be at 0
        // before every one.
        QCOMPARE(pos(p.page), 0);
        wheel(item, -120);
    }
    // Exactly 9 units bring the list to its 180 px end.
    QCOMPARE(pos(p.list), 180);
    QCOMPARE(pos(p.page), 0);
    // ...then further turns move the page.
    wheel(item, -240);
    // Two more units find the list at its end, so both go to the page: 2 × 20 = 40.
    QCOMPARE(pos(p.list), 180);
    QCOMPARE(pos(p.page), 40);

    // Up: the list first, back to its top, then the page.
    wheel(item, 120 * 9);
    // A turn of 9 units up takes the list from 180 back to 0 and leaves the page at 40; the next
    // unit up then moves the page to 20.
    QCOMPARE(pos(p.list), 0);
    QCOMPARE(pos(p.page), 40);
    wheel(item, 120);
    QCOMPARE(pos(p.page), 20);

    // Over the page outside the list only the page moves.
    wheel(p.page->inner()->findChild<QLabel*>("title"), 120);
    // Over the title, outside the list, one unit up brings the page from 20 back to 0. One down
    // over a row below the list then moves only the page.
    QCOMPARE(pos(p.page), 0);
    wheel(p.page->inner()->findChild<QLabel*>("below_3"), -120);
    QCOMPARE(pos(p.page), 20);
    QCOMPARE(pos(p.list), 0);
}

void ScrollableTest::list_that_fits_passes_the_wheel_on()
{
    Page p(2);  // 60 px of rows in a 120 px view
    wheel(p.list_inner->findChild<QLabel*>("item_0"), -120);
    // The list's content fits its view, so it has no range and the unit goes straight to the page.
    QCOMPARE(pos(p.list), 0);
    QCOMPARE(pos(p.page), 20);
}

void ScrollableTest::fine_wheels_move_nothing_data()
{
    QTest::addColumn<int>("delta");
    QTest::newRow("100") << 100;
    QTest::newRow("-60") << -60;
}

void ScrollableTest::fine_wheels_move_nothing()
{
    QFETCH(int, delta);
    // Both regions start in mid-range at 40, so a stray move in either direction would show.
    Page p(10);
    p.page->canvas()->verticalScrollBar()->setValue(40);
    p.list->canvas()->verticalScrollBar()->setValue(40);
    // A lone partial notch (100 or -60) is less than one unit and must change neither region.
    wheel(p.list_inner->findChild<QLabel*>("item_2"), delta);
    QCOMPARE(pos(p.list), 40);
    QCOMPARE(pos(p.page), 40);
}

void ScrollableTest::fine_wheels_add_up_to_units_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("moved");
    // Partial deltas add up in one direction. Three -40s make -120, one unit down, 20 px; -100 and
    // -20 make the same. Eight -30s make -240, two units, 40 px; two 60s make one unit up, -20 px.
    QTest::newRow("three of -40 make one unit down") << QList<int>{-40, -40, -40} << 20;
    QTest::newRow("-100 and -20") << QList<int>{-100, -20} << 20;
    QTest::newRow("eight of -30 make two units") << QList<int>{-30, -30, -30, -30, -30, -30, -30, -30} << 40;
    QTest::newRow("two of 60 make one unit up") << QList<int>{60, 60} << -20;
    // A delta of the opposite sign drops what had gathered. After -100, the 60 starts over and the
    // next -100 starts over again, so no sum reaches 120 and nothing moves.
    QTest::newRow("a turn the other way starts afresh") << QList<int>{-100, 60, -100} << 0;
    QTest::newRow("a notched turn still one unit") << QList<int>{-120} << 20;
}

void ScrollableTest::fine_wheels_add_up_to_units()
{
    QFETCH(QList<int>, steps);
    QFETCH(int, moved);
    Page p(10);
    // Starting at 40 lets a move of 20 px up stay in the list's range, so nothing spills over to
    // the page.
    p.list->canvas()->verticalScrollBar()->setValue(40);
    for (int step : steps)
        wheel(p.list_inner->findChild<QLabel*>("item_2"), step);
    QCOMPARE(pos(p.list), 40 + moved);
    QCOMPARE(pos(p.page), 0);
}

// A text field that holds more lines than it shows scrolls its own text first; once
// at its end the wheel scrolls the region around it.
void ScrollableTest::a_long_text_field_scrolls_before_its_region()
{
    QWidget window;
    auto* top = new QVBoxLayout(&window);
    top->setContentsMargins(0, 0, 0, 0);
    auto [outer, inner] = scrollable(&window);
    top->addWidget(outer);
    auto* column = fill_rows(inner, 20, 30, "row");
    auto* note = new QPlainTextEdit(inner);
    // With its scroll bar hidden the field still has a range: 40 lines in 80 px leave text to
    // scroll.
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    note->setFixedHeight(80);
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("line %1").arg(i);
    note->setPlainText(lines.join(QLatin1Char('\n')));
    // Inserted first, so the field sits at the top of the region and is in view before any scroll.
    column->insertWidget(0, note);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    QScrollBar* text_bar = note->verticalScrollBar();
    // Precondition: without text to scroll, the checks below would prove nothing.
    QVERIFY(text_bar->maximum() > 0);
    wheel(note->viewport(), -120);
    QVERIFY(text_bar->value() > 0);
    QCOMPARE(pos(outer), 0);
    // Capped at 40 notches, so a field that never reaches its end fails the comparison below
    // instead of looping forever.
    for (int i = 0; i < 40 && text_bar->value() < text_bar->maximum(); ++i)
        wheel(note->viewport(), -120);
    QCOMPARE(text_bar->value(), text_bar->maximum());
    QCOMPARE(pos(outer), 0);
    // Only with the text at its maximum does a further notch reach the region: one unit, 20 px.
    wheel(note->viewport(), -120);
    QCOMPARE(pos(outer), 20);
    // Upward the field scrolls back first.
    wheel(note->viewport(), 120);
    QVERIFY(text_bar->value() < text_bar->maximum());
    QCOMPARE(pos(outer), 20);
}

void ScrollableTest::wheel_outside_regions_and_over_inputs()
{
    QWidget window;
    auto* top = new QVBoxLayout(&window);
    // The spin box value is held as text here, so any change made by the wheel would show in
    // get().
    ObservableText level("5");
    IntSpinBox* outside = mk_int_spinbox(&window, level);
    top->addWidget(outside);
    auto [outer, inner] = scrollable(&window);
    top->addWidget(outer);
    auto* column = fill_rows(inner, 30, 30, "row");
    ObservableText inside_level("5");
    IntSpinBox* inside = mk_int_spinbox(inner, inside_level);
    column->insertWidget(0, inside);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    // Over a spin box in a region the wheel scrolls the region, never the value.
    wheel(inside, -120);
    QCOMPARE(inside_level.get(), std::string("5"));
    QCOMPARE(pos(outer), 20);
    // Outside every region nothing scrolls and nothing changes.
    wheel(outside, -120);
    QCOMPARE(level.get(), std::string("5"));
    QCOMPARE(pos(outer), 20);
    // _scroll_handler is expected to find no handler for a widget outside every region, which is
    // why nothing scrolled.
    QCOMPARE(_scroll_handler(outside, 1), nullptr);
}

void ScrollableTest::registry_follows_canvas_lifetime()
{
    // Counting from the size at the start keeps the checks valid whatever the registry already
    // holds.
    const std::size_t before = SCROLL_CANVASES().size();
    auto* window = new QWidget;
    auto parts = scrollable(window);
    auto nested = scrollable(parts.inner);
    // Each scrollable call registers one canvas.
    QCOMPARE(SCROLL_CANVASES().size(), before + 2);
    // Deleting the nested outer region removes only its own canvas from the registry.
    delete nested.outer;
    QCOMPARE(SCROLL_CANVASES().size(), before + 1);
    // Deleting the window deletes its children through Qt parenting, and with them the remaining
    // canvas.
    delete window;
    QCOMPARE(SCROLL_CANVASES().size(), before);
}

QTEST_MAIN(ScrollableTest)
#include "scrollable_test.moc"
