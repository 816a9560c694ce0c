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
    auto* arrow = new FlatButton(parent, text, look::button_colours("CARD", "TEXT_DIM", "CARD", "TEXT"),
        look::georgia(8), QMargins(2, 4, 2, 4));
    arrow->setObjectName(QString::fromLatin1(name));
    arrow->setFocusPolicy(Qt::NoFocus);
    return arrow;
}

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QFrame(parent)
{
    look::paint_background(this, "CARD");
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
    look::paint_background(_canvas, "CARD");
    look::paint_background(_canvas->viewport(), "CARD");

    _content = new QFrame;
    _content->setObjectName(QStringLiteral("tab_buttons"));
    look::paint_background(_content, "CARD");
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
    if (event->type() == QEvent::Resize && (watched == _content || watched == _canvas->viewport()))
        _update_scroll_arrows();
    return QFrame::eventFilter(watched, event);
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
    QScrollBar* bar = _canvas->horizontalScrollBar();
    bar->setRange(0, std::max(0, content_width() - canvas_width()));
    bar->setValue(new_offset);
}

void TabStrip::_rebuild_tab_buttons(const QList<CharacterTab*>& tabs, int active_idx)
{
    // A click on a tab button can lead here, so the old buttons are only detached
    // now and deleted once their own signal has returned.
    for (QFrame* frame : std::as_const(_frames)) {
        frame->hide();
        _content_layout->removeWidget(frame);
        frame->deleteLater();
    }
    _frames.clear();
    _active_idx = active_idx;

    const bool closable = tabs.size() > 1;
    const FlatButtonColours active_colours = look::button_colours("NAV_ACT", "white", "NAV_ACT", "white");
    const FlatButtonColours other_colours = look::button_colours("NAV_INACT", "TEXT_DIM", "NAV_ACT", "white");
    const QFont font = look::georgia(9, true);

    for (int i = 0; i < tabs.size(); ++i) {
        CharacterTab* tab = tabs[i];
        const bool active = i == active_idx;
        auto* frame = new QFrame(_content);
        frame->setObjectName(QStringLiteral("tab_frame_%1").arg(i));
        look::paint_background(frame, "CARD");
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 1, 0);
        row->setSpacing(0);

        auto* label = new FlatButton(
            frame, tab->tab_label(), active ? active_colours : other_colours, font, QMargins(10, 5, 10, 5));
        label->setObjectName(QStringLiteral("tab_button_%1").arg(i));
        label->setFocusPolicy(Qt::NoFocus);
        connect(tab, &CharacterTab::tab_label_changed, label, [label](const QString& text) {
            label->setText(text);
            label->updateGeometry();
        });
        connect(label, &FlatButton::clicked, this, [this, i] { emit tab_clicked(i); });
        row->addWidget(label);

        if (closable) {
            FlatButtonColours colours = active ? active_colours : other_colours;
            colours.active_background = QColor(look::colour("RED_C"));
            auto* close = new FlatButton(frame, QStringLiteral("×"), colours, font, QMargins(4, 5, 4, 5));
            close->setObjectName(QStringLiteral("tab_close_%1").arg(i));
            close->setToolTip(
                with_key(look::tq("tip_close_tab", "Close this tab ({key})"), Shortcut::CloseTab));
            close->setFocusPolicy(Qt::NoFocus);
            connect(close, &FlatButton::clicked, this, [this, i] { emit close_clicked(i); });
            row->addWidget(close);
        }
        _content_layout->addWidget(frame);
        _frames << frame;
    }

    finish_layout();
    _content->adjustSize();
    move_view_to(offset());
    _update_scroll_arrows();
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
    finish_layout();
    const int view = canvas_width();
    const int width = content_width();
    if (width <= view || _frames.isEmpty() || _active_idx < 0 || _active_idx >= _frames.size()) {
        _update_scroll_arrows();
        return;
    }
    const QFrame* frame = _frames[_active_idx];
    const int left = frame->x();
    const int right = left + frame->sizeHint().width();
    const int shown = offset();
    if (left < shown)
        move_view_to(left);
    else if (right > shown + view)
        move_view_to(right - view);
    _update_scroll_arrows();
}

}  // namespace zarn
