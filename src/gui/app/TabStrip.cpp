#include "app/TabStrip.h"

#include "app/Shortcuts.h"

#include "app/CharacterTab.h"
#include "ui/Look.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace zarn {

namespace {

constexpr int STRIP_HEIGHT = 36;

FlatButton* make_arrow(QWidget* parent, const QString& text, const char* name)
{
    auto* arrow = new FlatButton(parent, text,
        look::button_colours(look::Role::CARD, look::Role::TEXT_DIM, look::Role::CARD, look::Role::TEXT),
        look::georgia(8), QMargins(2, 4, 2, 4));
    arrow->setObjectName(QString::fromLatin1(name));
    return arrow;
}

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QFrame(parent)
{
    look::paint_background(this, look::Role::CARD);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    _left = make_arrow(this, QStringLiteral("◀"), "tab_scroll_left");
    connect(_left, &FlatButton::clicked, this, [this] { _scroll_tabs(-60); });

    _canvas = new QScrollArea(this);
    _canvas->setObjectName(QStringLiteral("tab_canvas"));
    _canvas->setFrameShape(QFrame::NoFrame);
    _canvas->setFixedHeight(STRIP_HEIGHT);
    _canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _canvas->setWidgetResizable(false);
    _canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _canvas->setFocusPolicy(Qt::NoFocus);
    look::paint_background(_canvas, look::Role::CARD);
    look::paint_background(_canvas->viewport(), look::Role::CARD);

    _content = new QFrame;
    _content->setObjectName(QStringLiteral("tab_buttons"));
    look::paint_background(_content, look::Role::CARD);
    _content_layout = new QHBoxLayout(_content);
    _content_layout->setContentsMargins(0, 0, 0, 0);
    _content_layout->setSpacing(0);
    _content_layout->setSizeConstraint(QLayout::SetFixedSize);
    _canvas->setWidget(_content);

    _right = make_arrow(this, QStringLiteral("▶"), "tab_scroll_right");
    connect(_right, &FlatButton::clicked, this, [this] { _scroll_tabs(60); });

    row->addWidget(_left);
    row->addWidget(_canvas, 1);
    row->addWidget(_right);

    _content->installEventFilter(this);
    _canvas->viewport()->installEventFilter(this);
}

bool TabStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == _content)
        _update_scroll_arrows();
    // A bar that changes its width (the window being laid out) keeps the active tab in view.
    if (event->type() == QEvent::Resize && watched == _canvas->viewport())
        bring_tab_into_view(_active_idx);
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < _frames.size(); ++i)
            if (watched->parent() == _frames[i])
                bring_tab_into_view(i);
    }
    return QFrame::eventFilter(watched, event);
}

void TabStrip::_set_arrow_texts()
{
    // The first arrow scrolls towards the first tab: it points left in a left-to-right
    // bar and right in a mirrored one, where it also stands at the right.
    const bool mirrored = isRightToLeft();
    _left->setText(mirrored ? QStringLiteral("▶") : QStringLiteral("◀"));
    _right->setText(mirrored ? QStringLiteral("◀") : QStringLiteral("▶"));
}

void TabStrip::finish_layout() const
{
    // Only the strip's own pending layout matters for its measurements; laying out
    // the whole window here would cost every tab switch a full relayout.
    _content_layout->activate();
    QApplication::sendPostedEvents(_content, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(_canvas, QEvent::LayoutRequest);
}

int TabStrip::offset() const
{
    return _canvas->horizontalScrollBar()->value();
}

int TabStrip::content_width() const
{
    return _content->sizeHint().width();
}

int TabStrip::canvas_width() const
{
    return _canvas->viewport()->width();
}

void TabStrip::move_view_to(int new_offset)
{
    // The scroll area mirrors its content in a right-to-left layout: the bar's value
    // is then the distance from the right edge, so it counts from the start either way.
    QScrollBar* bar = _canvas->horizontalScrollBar();
    bar->setRange(0, std::max(0, content_width() - canvas_width()));
    bar->setValue(new_offset);
}

void TabStrip::_rebuild_tab_buttons(const QList<CharacterTab*>& tabs, int active_idx)
{
    // A click on a tab button can lead here, so the old buttons are only detached
    // now and deleted once their own signal has returned. A button that had the
    // keyboard focus hands it to its successor of the same place.
    QString focused_name;
    if (QWidget* focused = QApplication::focusWidget();
        focused && _frames.contains(qobject_cast<QFrame*>(focused->parentWidget()))) {
        focused_name = focused->objectName();
        // Held by the bar meanwhile, so that hiding the button does not send the
        // focus on through the window.
        setFocus(Qt::OtherFocusReason);
    }
    for (QFrame* frame : std::as_const(_frames)) {
        frame->hide();
        _content_layout->removeWidget(frame);
        frame->deleteLater();
    }
    _frames.clear();
    _active_idx = active_idx;

    const bool closable = tabs.size() > 1;
    const FlatButtonColours active_colours =
        look::button_colours(look::Role::NAV_ACT, look::Role::White, look::Role::NAV_ACT, look::Role::White);
    const FlatButtonColours other_colours = look::button_colours(
        look::Role::NAV_INACT, look::Role::TEXT_DIM, look::Role::NAV_ACT, look::Role::White);
    const QFont font = look::georgia(9, true);

    for (int i = 0; i < tabs.size(); ++i) {
        CharacterTab* tab = tabs[i];
        const bool active = i == active_idx;
        auto* frame = new QFrame(_content);
        frame->setObjectName(QStringLiteral("tab_frame_%1").arg(i));
        look::paint_background(frame, look::Role::CARD);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 1, 0);
        row->setSpacing(0);

        auto* label = new FlatButton(
            frame, tab->tab_label(), active ? active_colours : other_colours, font, QMargins(10, 5, 10, 5));
        label->setObjectName(QStringLiteral("tab_button_%1").arg(i));
        label->installEventFilter(this);
        connect(label, &FlatButton::clicked, this, [this, i] { emit tab_clicked(i); });
        row->addWidget(label);

        FlatButton* close = nullptr;
        if (closable) {
            FlatButtonColours colours = active ? active_colours : other_colours;
            colours.active_background = QColor(look::colour(look::Role::RED_C));
            close = new FlatButton(frame, QStringLiteral("×"), colours, font, QMargins(4, 5, 4, 5));
            close->setObjectName(QStringLiteral("tab_close_%1").arg(i));
            close->setAccessibleName(QStringLiteral("× %1").arg(tab->tab_label()));
            close->installEventFilter(this);
            close->setToolTip(
                with_key(look::tq("tip_close_tab", "Close this tab ({key})"), Shortcut::CloseTab));
            connect(close, &FlatButton::clicked, this, [this, i] { emit close_clicked(i); });
            row->addWidget(close);
        }
        // A renamed character changes its own button only, the strip stays as it is.
        connect(tab, &CharacterTab::tab_label_changed, label, [this, label, close, i](const QString& text) {
            label->setText(text);
            label->updateGeometry();
            if (close)
                close->setAccessibleName(QStringLiteral("× %1").arg(text));
            if (i == _active_idx)
                bring_tab_into_view(i);
        });
        _content_layout->addWidget(frame);
        // Shown now rather than on the next pass of the event loop: the bar's layout
        // leaves hidden widgets out, and the active tab is measured at once.
        frame->show();
        _frames << frame;
    }

    // The buttons are made long after the rest of the window: put them in the focus
    // chain between the two arrows, in the bar's order.
    QWidget* previous = _left;
    for (QFrame* frame : std::as_const(_frames)) {
        for (const char* prefix : {"tab_button_", "tab_close_"}) {
            auto* button = frame->findChild<FlatButton*>(
                QLatin1String(prefix) + QString::number(_frames.indexOf(frame)), Qt::FindDirectChildrenOnly);
            if (!button)
                continue;
            QWidget::setTabOrder(previous, button);
            previous = button;
            if (button->objectName() == focused_name)
                button->setFocus(Qt::OtherFocusReason);
        }
    }
    QWidget::setTabOrder(previous, _right);
    _set_arrow_texts();

    finish_layout();
    _content->adjustSize();
    move_view_to(offset());
    // At once, and again once the window has laid itself out (a new window, a tab
    // whose label is still growing).
    bring_tab_into_view(_active_idx);
    QTimer::singleShot(10, this, [this] { _scroll_active_tab_into_view(); });
}

void TabStrip::_scroll_tabs(int pixels)
{
    finish_layout();
    const int width = content_width();
    if (width <= 0)
        return;
    const int limit = std::max(0, width - canvas_width());
    move_view_to(std::clamp(offset() + pixels, 0, limit));
    _update_scroll_arrows();
}

void TabStrip::_update_scroll_arrows()
{
    finish_layout();
    const bool overflow = content_width() > canvas_width();
    _left->setEnabled(overflow);
    _right->setEnabled(overflow);
}

void TabStrip::_scroll_active_tab_into_view()
{
    bring_tab_into_view(_active_idx);
}

void TabStrip::bring_tab_into_view(int index)
{
    finish_layout();
    const int view = canvas_width();
    const int width = content_width();
    if (width <= view || index < 0 || index >= _frames.size()) {
        _update_scroll_arrows();
        return;
    }
    // Measured from the bar's start along the tabs, so the same in both directions.
    int start = 0;
    for (int i = 0; i < index; ++i)
        start += _frames[i]->sizeHint().width();
    const int end = start + _frames[index]->sizeHint().width();
    const int shown = offset();
    if (start < shown)
        move_view_to(start);
    else if (end > shown + view)
        move_view_to(end - view);
    _update_scroll_arrows();
}

}  // namespace zarn
