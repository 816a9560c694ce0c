/*
 * Shows a character's sheet as pages in a scrolling strip, with a bar for printing, saving a PDF,
 * zooming and stepping through pages, and prints it. A character change starts a single-shot
 * layout timer. _lay_out builds new SheetPages, clears the per-page fresh flags and sizes the
 * strip. _draw_next then renders one wanted page per timer pass, so the event loop runs between
 * pages. Scrolling, resizing and zooming reschedule drawing, and pages far from the view drop
 * their images. A hidden window only marks itself stale and lays out when it is shown; printing
 * renders the chosen pages in bands for a QPrinter.
 */
#include "windows/SheetPreviewWindow.h"

#include "model/CharacterState.h"
#include "output/sheet/SheetLayout.h"
#include "output/sheet/SheetPages.h"
#include "rules/RuleTables.h"
#include "startup/Prefs.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/WidgetKit.h"
#include "windows/SheetPageStrip.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zarn {

using look::tq;

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Printed pages are drawn at the printer's resolution up to this; a finer printer
// gets the page at this resolution, scaled by the printer.
constexpr double MAX_PRINT_DPI = 600;
// Printed pages are drawn and handed to the printer in bands of this many rows.
constexpr int PRINT_BAND_ROWS = 512;
// Pages this far from the view keep no image.
constexpr int KEEP_AROUND_VIEW = 3;
// Default size, before the window remembers one.
constexpr QSize DEFAULT_SIZE(760, 900);

QList<QKeySequence> zoom_in_keys()
{
    // Ctrl+= is bound as well as Ctrl++, for keyboards where + shares a key with =. Tooltips name
    // only the first.
    return {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)};
}

QList<QKeySequence> zoom_out_keys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Minus)};
}

// A translated text may place the shortcut with a {key} marker. A text without one gets the
// shortcut appended in brackets, in the platform's own notation.
QString with_keys(QString text, const QKeySequence& key)
{
    const QString shown = key.toString(QKeySequence::NativeText);
    if (text.contains(QLatin1String("{key}")))
        return text.replace(QLatin1String("{key}"), shown);
    return text + QStringLiteral(" (") + shown + QLatin1Char(')');
}

}  // namespace

SheetPreviewWindow::SheetPreviewWindow(
    QWidget* parent, const CharacterState& state, std::vector<std::filesystem::path> logo_folders)
    : QWidget(parent, Qt::Window), _state(state), _logo_folders(std::move(logo_folders))
{
    setObjectName(QStringLiteral("sheet_preview"));
    // A burst of character changes lays out once, REDRAW_DELAY_MS after the last one. The draw
    // timer has no fixed interval: each start passes its own delay.
    _layout_timer.setSingleShot(true);
    _layout_timer.setInterval(REDRAW_DELAY_MS);
    connect(&_layout_timer, &QTimer::timeout, this, [this] { _lay_out(); });
    _draw_timer.setSingleShot(true);
    connect(&_draw_timer, &QTimer::timeout, this, [this] { _draw_next(); });

    _build();
    _bind_keys();
    // retext sets texts on the widgets _build created, so it must come after it. The window is not
    // yet visible here, so it only marks the sheet stale.
    retext();

    QSize size = DEFAULT_SIZE;
    const nlohmann::ordered_json prefs = _load_prefs();
    // The remembered size is used only when both sides are integers from 200 to 100000; anything
    // else keeps DEFAULT_SIZE.
    if (const auto found = prefs.find(PREF_KEY); found != prefs.end() && found->is_object()) {
        const auto w = found->find("width"), h = found->find("height");
        if (w != found->end() && h != found->end() && w->is_number_integer() && h->is_number_integer()) {
            const auto width = w->get<std::int64_t>(), height = h->get<std::int64_t>();
            if (width >= 200 && height >= 200 && width <= 100000 && height <= 100000)
                size = QSize(static_cast<int>(width), static_cast<int>(height));
        }
    }
    // The size is clamped to the primary screen's free area, so a size remembered on a larger
    // screen still fits.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

SheetPreviewWindow::~SheetPreviewWindow()
{
    // A window destroyed while still open gets no closeEvent to store its size, so the size is
    // stored here.
    if (isVisible())
        _remember_size();
}

void SheetPreviewWindow::_build()
{
    look::paint_background(this, look::Role::BG);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("preview_bar"));
    look::paint_background(bar, look::Role::CARD);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(4);

    // Buttons get their texts and tooltips only in retext; here they get their command, colour and
    // object name.
    const auto button = [&](const char* name, std::function<void()> command,
                            look::Role bg = look::Role::CARD) {
        FlatButton* b = mk_btn(bar, {}, std::move(command), {.bg = look::colour(bg), .small = true});
        b->setObjectName(QLatin1String(name));
        row->addWidget(b, 0, Qt::AlignVCenter);
        return b;
    };
    const auto label = [&](const char* name) {
        auto* l = new QLabel(bar);
        l->setObjectName(QLatin1String(name));
        look::style_label(l, look::Role::TEXT, look::Role::CARD, look::georgia(9));
        l->setAlignment(Qt::AlignCenter);
        row->addWidget(l, 0, Qt::AlignVCenter);
        return l;
    };
    _print_btn = button(
        "preview_print", [this] { print(); }, look::Role::ACCENT3);
    // Saving the PDF is left to whoever connects to save_pdf_requested; this window only emits it.
    _pdf_btn = button("preview_save_pdf", [this] { emit save_pdf_requested(); });
    row->addSpacing(12);
    _zoom_out_btn = button("preview_zoom_out", [this] { zoom_out(); });
    _zoom_label = label("preview_zoom");
    _zoom_label->setMinimumWidth(48);
    _zoom_in_btn = button("preview_zoom_in", [this] { zoom_in(); });
    _fit_btn = button("preview_fit_width", [this] { fit_width(); });
    row->addSpacing(12);
    _previous_btn = button("preview_previous_page", [this] { previous_page(); });
    _page_label = label("preview_page");
    _page_label->setMinimumWidth(72);
    _next_btn = button("preview_next_page", [this] { next_page(); });
    row->addSpacing(12);
    _status = new QLabel(bar);
    _status->setObjectName(QStringLiteral("preview_status"));
    // The status label shows layout errors in red. It takes the row's spare width and wraps.
    look::style_label(_status, look::Role::RED_C, look::Role::CARD, look::georgia(9));
    _status->setWordWrap(true);
    row->addWidget(_status, 1);
    column->addWidget(bar);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("preview_scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget lets the strip take the viewport's full width, so pages centre. The
    // minimum size from set_pages still makes the area scroll.
    _scroll->setWidgetResizable(true);
    look::paint_background(_scroll->viewport(), QColor(0x60, 0x60, 0x68));
    _strip = new SheetPageStrip(_scroll);
    _scroll->setWidget(_strip);
    // Ctrl+wheel zoom and viewport resizes arrive through eventFilter.
    _scroll->viewport()->installEventFilter(this);
    _scroll->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(_scroll, 1);
    // Scrolling changes the current page shown in the label and which pages are wanted, so both
    // are refreshed.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        _update_labels();
        _schedule_drawing();
    });
    // Focus given to the window goes to the scroll area, so the keyboard scrolls the pages.
    setFocusProxy(_scroll);
}

void SheetPreviewWindow::_bind_keys()
{
    // Each key in the list gets its own QShortcut that works anywhere in this window and calls the
    // given member.
    const auto bind = [this](const QList<QKeySequence>& keys, void (SheetPreviewWindow::*what)()) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, what);
        }
    };
    bind(zoom_in_keys(), &SheetPreviewWindow::zoom_in);
    bind(zoom_out_keys(), &SheetPreviewWindow::zoom_out);
    bind({QKeySequence(Qt::CTRL | Qt::Key_0)}, &SheetPreviewWindow::fit_width);
    bind({QKeySequence(Qt::Key_PageDown)}, &SheetPreviewWindow::next_page);
    bind({QKeySequence(Qt::Key_PageUp)}, &SheetPreviewWindow::previous_page);
    bind({QKeySequence(Qt::CTRL | Qt::Key_P)}, &SheetPreviewWindow::print);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Escape goes through close, so closeEvent still stores the window's size.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void SheetPreviewWindow::retext()
{
    _print_btn->setText(tq("btn_preview_print", "🖨 Print…"));
    _print_btn->setToolTip(with_keys(
        tq("tip_preview_print", "Print the sheet on a printer ({key})"), QKeySequence(Qt::CTRL | Qt::Key_P)));
    _pdf_btn->setText(tq("btn_preview_pdf", "📄 Save PDF…"));
    _pdf_btn->setToolTip(tq("tip_preview_pdf", "Save the sheet as a PDF file"));
    _zoom_out_btn->setText(QStringLiteral("−"));
    _zoom_out_btn->setToolTip(with_keys(tq("tip_zoom_out", "Zoom out ({key})"), zoom_out_keys().front()));
    _zoom_in_btn->setText(QStringLiteral("+"));
    _zoom_in_btn->setToolTip(with_keys(tq("tip_zoom_in", "Zoom in ({key})"), zoom_in_keys().front()));
    _fit_btn->setText(tq("btn_fit_width", "Fit width"));
    _fit_btn->setToolTip(with_keys(tq("tip_fit_width", "Fit the page to the window's width ({key})"),
        QKeySequence(Qt::CTRL | Qt::Key_0)));
    _previous_btn->setText(QStringLiteral("▲"));
    _previous_btn->setToolTip(
        with_keys(tq("tip_previous_page", "Previous page ({key})"), QKeySequence(Qt::Key_PageUp)));
    _next_btn->setText(QStringLiteral("▼"));
    _next_btn->setToolTip(
        with_keys(tq("tip_next_page", "Next page ({key})"), QKeySequence(Qt::Key_PageDown)));
    _update_labels();
    // The sheet in the new language: at once when it is in view, else when it is
    // shown again.
    if (isVisible())
        _lay_out();
    else
        _stale = true;
}

void SheetPreviewWindow::_update_labels()
{
    const std::string& name = _state.char_name.get();
    // An empty character name shows as Unnamed.
    setWindowTitle(
        tq("title_preview", "Sheet Preview — {name}")
            .replace(QLatin1String("{name}"), name.empty() ? QStringLiteral("Unnamed") : qs(name)));
    // 100 % is 96/72 pixels per point, i.e. a page at 96 dots per inch; e.g. a scale of 2.0 shows
    // as lround(2 / 1.3333 * 100) = 150 %.
    _zoom_label->setText(
        tq("label_zoom", "{n} %")
            .replace(QLatin1String("{n}"), QString::number(std::lround(_scale / (96.0 / 72.0) * 100))));
    _page_label->setText(tq("label_preview_page", "Page {n} / {total}")
                             .replace(QLatin1String("{n}"), QString::number(current_page() + 1))
                             .replace(QLatin1String("{total}"), QString::number(page_count())));
    // _error is empty after a successful layout, which clears the label.
    _status->setText(_error);
    _status->setToolTip(_error);
}

int SheetPreviewWindow::page_count() const
{
    return _pages ? _pages->page_count() : 0;
}

int SheetPreviewWindow::current_page() const
{
    const QScrollBar* bar = _scroll->verticalScrollBar();
    if (page_count() == 0)
        return 0;
    // At the bottom of the scroll range the last page counts as current even when the view's top
    // still lies on an earlier page. Otherwise next_page could never report or reach a last page
    // too short to scroll to the top.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        return page_count() - 1;
    // The probe sits GAP below the view's top, so the page go_to_page chose is reported; e.g. with
    // pitch 112, go_to_page(2) scrolls to 230 and page_at(242) gives (242 - 6) / 112 = 2.
    return std::max(0, _strip->page_at(bar->value() + SheetPageStrip::GAP));
}

QImage SheetPreviewWindow::page_image(int index) const
{
    if (index < 0 || index >= _strip->page_count())
        return {};
    // An out-of-range index gives a null image instead of reaching the strip's at().
    return _strip->image(index);
}

bool SheetPreviewWindow::page_drawn(int index) const
{
    // Fresh means rendered from the current layout at the current scale.
    return index >= 0 && static_cast<std::size_t>(index) < _fresh.size()
        && _fresh[static_cast<std::size_t>(index)];
}

bool SheetPreviewWindow::up_to_date() const
{
    // Not up to date before the first layout or while a layout waits. Otherwise every wanted page,
    // including the neighbours, must be fresh.
    if (!_laid_out_once || _layout_timer.isActive())
        return false;
    const std::vector<int> wanted = _wanted_pages();
    return std::all_of(wanted.begin(), wanted.end(), [this](int i) { return page_drawn(i); });
}

void SheetPreviewWindow::character_changed()
{
    // A closed preview lays out nothing until it is shown again.
    if (isVisible())
        _layout_timer.start();
    else
        _stale = true;
}

void SheetPreviewWindow::_lay_out()
{
    // _lay_out is also called directly (on show, print, retext), so any pending timed layout is
    // cancelled to avoid a second one.
    _layout_timer.stop();
    _laid_out_once = true;
    _stale = false;
    Result<SheetPages> laid = lay_out_sheet(_state, _logo_folders);
    if (!laid) {
        // The last good pages stay in view under the message.
        _error =
            tq("msg_preview_failed", "The sheet could not be drawn:") + QLatin1Char(' ') + qs(laid.error());
        _update_labels();
        return;
    }
    _error.clear();
    _pages = std::make_shared<const SheetPages>(std::move(*laid));
    // set_pages keeps the images of pages still in the count, so the old pictures stay in view
    // until each page is rendered again from the new layout.
    _fresh.assign(static_cast<std::size_t>(_pages->page_count()), false);
    _strip->set_pages(_pages->page_count(), _scale);
    _update_labels();
    _schedule_drawing();
}

double SheetPreviewWindow::_fitting_scale() const
{
    // The viewport's width less a GAP on each side, divided by the page width in points, gives
    // pixels per point, clamped to the zoom limits.
    const int room = _scroll->viewport()->width() - 2 * SheetPageStrip::GAP;
    return std::clamp(room / sheet::PAGE_W, MIN_SCALE, MAX_SCALE);
}

void SheetPreviewWindow::_set_scale(double scale, bool fit)
{
    // The fit flag is set even when the scale stays the same, so a zoom click leaves fit mode and
    // later resizes no longer refit.
    _fit_width = fit;
    scale = std::clamp(scale, MIN_SCALE, MAX_SCALE);
    // The same scale needs no redraw, only the labels.
    if (std::abs(scale - _scale) < 1e-9) {
        _update_labels();
        return;
    }
    // The place in view stays in view: the same share of the strip at the top.
    QScrollBar* bar = _scroll->verticalScrollBar();
    // e.g. the bar at 500 in a 2000-pixel strip gives a share of 0.25. That share is applied again
    // to the strip's height after set_pages.
    const double share = _strip->height() > 0 ? static_cast<double>(bar->value()) / _strip->height() : 0;
    _scale = scale;
    // Every page must be rendered again at the new scale; until then its old image shows
    // stretched.
    std::fill(_fresh.begin(), _fresh.end(), false);
    _strip->set_pages(page_count(), _scale);
    bar->setValue(static_cast<int>(std::lround(share * _strip->height())));
    _update_labels();
    // Drawn when the zoom (or the window's size) settles.
    _schedule_drawing(60);
}

void SheetPreviewWindow::zoom_in()
{
    _set_scale(_scale * ZOOM_STEP, false);
}

void SheetPreviewWindow::zoom_out()
{
    _set_scale(_scale / ZOOM_STEP, false);
}

void SheetPreviewWindow::fit_width()
{
    _set_scale(_fitting_scale(), true);
}

void SheetPreviewWindow::go_to_page(int index)
{
    if (page_count() == 0)
        return;
    index = std::clamp(index, 0, page_count() - 1);
    // The bar lands half a GAP above the page. The bar clamps values past its range, so a late
    // page may stop short of the top.
    _scroll->verticalScrollBar()->setValue(_strip->page_rect(index).top() - SheetPageStrip::GAP / 2);
    // Labels are refreshed here too because an unchanged bar value emits no valueChanged.
    _update_labels();
}

void SheetPreviewWindow::next_page()
{
    go_to_page(current_page() + 1);
}

void SheetPreviewWindow::previous_page()
{
    go_to_page(current_page() - 1);
}

std::vector<int> SheetPreviewWindow::_wanted_pages() const
{
    std::vector<int> wanted;
    if (page_count() == 0)
        return wanted;
    const int top = _scroll->verticalScrollBar()->value();
    // The pages touching the view come first, so they are drawn before the neighbours below and
    // above. E.g. a view over pages 2 and 3 of 6 wants 2, 3, 4, 1.
    const int first = _strip->page_at(top);
    const int last = _strip->page_at(top + _scroll->viewport()->height());
    for (int i = first; i <= last; ++i)
        wanted.push_back(i);
    if (last + 1 < page_count())
        wanted.push_back(last + 1);
    if (first > 0)
        wanted.push_back(first - 1);
    return wanted;
}

void SheetPreviewWindow::_schedule_drawing(int delay_ms)
{
    if (!_pages)
        return;
    // A zero-delay request never postpones a pending draw. A positive delay always restarts the
    // timer, so drawing waits until zooming or resizing pauses.
    if (!_draw_timer.isActive() || delay_ms > 0)
        _draw_timer.start(delay_ms);
}

void SheetPreviewWindow::_draw_next()
{
    if (!_pages)
        return;
    // Only the first wanted page that is not fresh is rendered. The timer then restarts at zero,
    // so the next page comes on a later event-loop pass. When all wanted pages are fresh the chain
    // stops.
    for (int index : _wanted_pages()) {
        if (page_drawn(index))
            continue;
        // A failed render gives a null image, which the strip shows as blank paper; the page still
        // counts as drawn.
        _strip->set_image(index, _render(index, _scale));
        _fresh[static_cast<std::size_t>(index)] = true;
        _drop_far_images();
        _draw_timer.start(0);
        return;
    }
}

QImage SheetPreviewWindow::_render(int index, double scale) const
{
    // The page is rendered in device pixels and tagged with the ratio, so on a 2x screen it has
    // twice the pixels but fills the same page rectangle.
    const qreal ratio = devicePixelRatioF();
    const double pixels = scale * ratio;
    QImage image(SheetPages::pixel_width(pixels), SheetPages::pixel_height(pixels), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // The renderer writes rows from the page's top straight into the image's buffer, using its
    // width, height and row stride.
    if (!_pages->render(index, pixels, 0, image.bits(), image.width(), image.height(), image.bytesPerLine()))
        return {};
    image.setDevicePixelRatio(ratio);
    return image;
}

void SheetPreviewWindow::_drop_far_images()
{
    const int top = _scroll->verticalScrollBar()->value();
    // Pages within KEEP_AROUND_VIEW of the view keep their images; e.g. a view on page 5 keeps
    // pages 2 to 8. Dropped pages lose their fresh flag, so they are rendered again when scrolled
    // back.
    const int first = _strip->page_at(top) - KEEP_AROUND_VIEW;
    const int last = _strip->page_at(top + _scroll->viewport()->height()) + KEEP_AROUND_VIEW;
    for (int i = 0; i < _strip->page_count(); ++i)
        if ((i < first || i > last) && !_strip->image(i).isNull()) {
            _strip->set_image(i, {});
            _fresh[static_cast<std::size_t>(i)] = false;
        }
}

void SheetPreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window already laid out, with no pending change, needs nothing. Otherwise it lays out now
    // instead of waiting for the timer.
    if (_laid_out_once && !_stale && !_layout_timer.isActive())
        return;
    // The first picture at once: the layout and the pages in view, the page at the
    // window's width.
    if (_fit_width)
        _set_scale(_fitting_scale(), true);
    _lay_out();
    // The first wanted page is drawn before the window paints; _draw_next then chains the rest.
    _draw_next();
}

void SheetPreviewWindow::closeEvent(QCloseEvent* event)
{
    _remember_size();
    QWidget::closeEvent(event);
}

void SheetPreviewWindow::_remember_size()
{
    nlohmann::ordered_json size = nlohmann::ordered_json::object();
    // A maximised or full-screen window stores its normal size, so the next opening is not forced
    // to the whole screen.
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    size["width"] = normal.width();
    size["height"] = normal.height();
    save_pref(PREF_KEY, std::move(size));
}

bool SheetPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _scroll->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                // Only the wheel's direction counts: one zoom step per event. The event is
                // consumed so the view does not also scroll.
                const int steps = wheel->angleDelta().y();
                if (steps > 0)
                    zoom_in();
                else if (steps < 0)
                    zoom_out();
                return true;
            }
        } else if (event->type() == QEvent::Resize) {
            // A wider or narrower viewport refits in fit mode. It may also show other pages, so
            // drawing is rescheduled.
            if (_fit_width)
                _set_scale(_fitting_scale(), true);
            _schedule_drawing();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetPreviewWindow::print()
{
    // The layout is brought up to date first, so the dialog's page range matches the sheet.
    if (_layout_timer.isActive() || !_pages)
        _lay_out();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tq("title_print", "Print Character Sheet"));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
        | QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // At least 1, so the dialog has a valid range even without pages.
    dialog.setMinMax(1, std::max(1, page_count()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status printed = print_to(printer);
    QApplication::restoreOverrideCursor();
    if (!printed)
        dialogs().error(this, tq("title_print_failed", "Print failed"),
            tq("msg_print_failed", "The sheet could not be printed:") + QLatin1Char('\n')
                + qs(printed.error()));
}

Status SheetPreviewWindow::print_to(QPrinter& printer)
{
    // The character as it is now, also when a layout still waits.
    if (_layout_timer.isActive() || !_pages)
        _lay_out();
    if (!_pages)
        return Status::failure(_error.toStdString());
    const int count = _pages->page_count();
    std::vector<int> chosen;
    // The dialog's page numbers start at 1; chosen holds 0-based indices of pages that exist. E.g.
    // a range of 2 to 9 on a 3-page sheet prints pages 2 and 3.
    if (printer.printRange() == QPrinter::PageRange) {
        const QPageRanges ranges = printer.pageRanges();
        for (int page = 1; page <= count; ++page)
            if (ranges.contains(page))
                chosen.push_back(page - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        chosen.push_back(current_page());
    } else {
        for (int page = 0; page < count; ++page)
            chosen.push_back(page);
    }
    if (chosen.empty())
        return Status::failure(
            tq("msg_print_no_pages", "No page of the sheet lies in the chosen range.").toStdString());

    // The sheet brings its own margins: it is drawn on the whole sheet of paper.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    // Copies the printer does not make itself are printed here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<int> sequence;
    // Collated, 2 copies of pages 0 and 1 print 0, 1, 0, 1; uncollated they print 0, 0, 1, 1.
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            sequence.insert(sequence.end(), chosen.begin(), chosen.end());
    } else {
        for (int page : chosen)
            sequence.insert(sequence.end(), static_cast<std::size_t>(copies), page);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(
            tq("msg_printer_not_ready", "The printer could not be started.").toStdString());
    // The image is drawn at the printer's resolution, capped at MAX_PRINT_DPI. A 1200 dpi printer
    // gets the painter scaled by 2, so the 600 dpi image still covers the whole page.
    const double dpi = std::min<double>(printer.resolution(), MAX_PRINT_DPI);
    if (dpi < printer.resolution())
        painter.scale(printer.resolution() / dpi, printer.resolution() / dpi);
    // Pixels per point, at 72 points to the inch; e.g. 600 dpi gives 8.33.
    const double scale = dpi / 72.0;
    const int width = SheetPages::pixel_width(scale);
    const int height = SheetPages::pixel_height(scale);
    // One band of at most PRINT_BAND_ROWS rows is reused for every part of every page, so memory
    // holds one band rather than a whole page.
    QImage band(width, std::min(PRINT_BAND_ROWS, height), QImage::Format_RGB32);
    if (band.isNull()) {
        painter.end();
        return Status::failure(tq("msg_print_memory", "Not enough memory to print the sheet.").toStdString());
    }
    bool first = true;
    for (int page : sequence) {
        // newPage comes only between pages, never before the first.
        if (!first && !printer.newPage()) {
            painter.end();
            return Status::failure(
                tq("msg_printer_not_ready", "The printer could not be started.").toStdString());
        }
        first = false;
        // The last band of a page may be shorter. Only its rows are rendered, from top rows down
        // the page, and copied to the same height on the paper.
        for (int top = 0; top < height; top += band.height()) {
            const int rows = std::min(band.height(), height - top);
            if (const Status drawn =
                    _pages->render(page, scale, top, band.bits(), width, rows, band.bytesPerLine());
                !drawn) {
                painter.end();
                return drawn;
            }
            painter.drawImage(QPoint(0, top), band, QRect(0, 0, width, rows));
        }
    }
    // end() also reports whether the print job could be finished.
    if (!painter.end())
        return Status::failure(
            tq("msg_printer_not_ready", "The printer could not be started.").toStdString());
    return ok_status();
}

}  // namespace zarn
