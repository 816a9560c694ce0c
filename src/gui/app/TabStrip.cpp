/*
 * Shows and draws the main window's character tab bar. sync reconciles the bar with the window's
 * list of tabs, holding each shown tab by a QPointer so that a deleted one is dropped; the raw
 * label lives in the tab data, and the escaped form is the QTabBar text. _update_close_buttons
 * makes or drops the close marks according to the tab count. paintEvent draws every tab itself,
 * clipped to _tab_area between the scroll buttons. _bring_current_into_view scrolls by briefly
 * making another tab current; _syncing keeps index changes made in code from being reported as
 * tab_clicked, and _bringing stops that scroll trick from re-entering.
 */
#include "app/TabStrip.h"

#include "app/CharacterTab.h"
#include "app/Shortcuts.h"
#include "ui/FlatButton.h"
#include "ui/Look.h"
#include "ui/Theme.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace zarn {

namespace {

// The label's own spacing inside its tab, as the flat buttons have it (their
// padding and the pixel they keep on each side).
const QMargins LABEL_PADDING(11, 6, 11, 6);
const QMargins CLOSE_PADDING(4, 5, 4, 5);

// Active and inactive tabs differ only in their resting background and text; the last two roles
// are the same for both.
FlatButtonColours tab_colours(bool active)
{
    return active
        ? look::button_colours(look::Role::NAV_ACT, look::Role::White, look::Role::NAV_ACT, look::Role::White)
        : look::button_colours(
            look::Role::NAV_INACT, look::Role::TEXT_DIM, look::Role::NAV_ACT, look::Role::White);
}

// "&" marks a mnemonic in a tab's text: a name keeps its "&" as typed.
QString escaped(const QString& label)
{
    QString text = label;
    // Example: "Tom & Jerry" becomes "Tom && Jerry", which QTabBar shows with a single "&" and no
    // mnemonic.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

TabStrip::TabStrip(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("tab_strip"));
    setProperty(ThemeStyle::FLAT_TABS, true);
    setFont(look::georgia(9, true));
    setDrawBase(false);
    setExpanding(false);
    setDocumentMode(true);
    setUsesScrollButtons(true);
    // Labels are cut to MAX_LABEL_WIDTH here; the bar scrolls rather than squeezing them.
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(STRIP_HEIGHT);
    look::paint_background(this, look::Role::CARD);

    // The scroll buttons QTabBar makes are its direct QToolButton children. Their disabled text is
    // the channel-wise midpoint of TEXT_DIM and CARD, with integer division: (128,128,128) and
    // (255,255,255) give (191,191,191).
    for (QToolButton* button : findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        QPalette palette = button->palette();
        const QColor card(look::colour(look::Role::CARD));
        const QColor dim(look::colour(look::Role::TEXT_DIM));
        const QColor faded(
            (dim.red() + card.red()) / 2, (dim.green() + card.green()) / 2, (dim.blue() + card.blue()) / 2);
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
            palette.setColor(role, card);
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
            palette.setColor(role, dim);
            palette.setColor(QPalette::Disabled, role, faded);
        }
        button->setPalette(palette);
        button->setAutoFillBackground(true);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
    }

    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // Only the user's changes are reported: sync sets the index with _syncing on, and the
        // scroll trick blocks signals; index -1 (an emptied bar) is never reported.
        if (!_syncing && index >= 0)
            emit tab_clicked(index);
    });
}

void TabStrip::sync(const QList<CharacterTab*>& tabs, int active_idx)
{
    _syncing = true;
    // Removal runs from the end so that the indexes not yet checked stay valid; _shown and the
    // bar's tabs stay index for index. A null QPointer means that tab was deleted.
    for (int i = count() - 1; i >= 0; --i) {
        if (!_shown[i] || !tabs.contains(_shown[i].data())) {
            if (QWidget* close = tabButton(i, QTabBar::RightSide))
                _drop_close_button(i, close);
            _shown.removeAt(i);
            removeTab(i);
        }
    }
    for (CharacterTab* tab : tabs) {
        // Tabs already shown keep their place; only new ones are appended.
        if (_shown.contains(tab))
            continue;
        _shown << tab;
        const int index = addTab(QString());
        _set_label(index, tab->tab_label());
        // A renamed character changes its own tab only.
        connect(tab, &CharacterTab::tab_label_changed, this, [this, tab](const QString& text) {
            const int i = static_cast<int>(_shown.indexOf(tab));
            if (i >= 0)
                _set_label(i, text);
        });
    }
    // The close marks are settled before the colour loop below, which colours whatever marks
    // exist.
    _update_close_buttons();
    if (active_idx >= 0 && active_idx < count())
        setCurrentIndex(active_idx);
    // Each close mark takes its own tab's active or inactive colours, with RED_C as its active
    // background.
    for (int i = 0; i < count(); ++i)
        if (auto* close = qobject_cast<FlatButton*>(tabButton(i, QTabBar::RightSide))) {
            FlatButtonColours colours = tab_colours(i == currentIndex());
            colours.active_background = QColor(look::colour(look::Role::RED_C));
            close->set_colours(colours);
        }
    _syncing = false;
    // The scroll runs once, after every change, since tabLayoutChange skips it while _syncing was
    // set.
    _bring_current_into_view();
    update();
}

void TabStrip::_update_close_buttons()
{
    // A single tab has no close mark; the window also refuses to close its last tab.
    const bool closable = count() > 1;
    QWidget* previous = this;
    for (int i = 0; i < count(); ++i) {
        auto* close = qobject_cast<FlatButton*>(tabButton(i, QTabBar::RightSide));
        if (!closable) {
            if (close)
                _drop_close_button(i, close);
            continue;
        }
        if (!close) {
            close = new FlatButton(this, QStringLiteral("×"), tab_colours(false), font(), CLOSE_PADDING);
            close->setToolTip(
                with_key(look::tq("tip_close_tab", "Close this tab ({key})"), Shortcut::CloseTab));
            // The index is found at click time rather than captured as i, which earlier removals
            // would make stale.
            connect(close, &FlatButton::clicked, this, [this, close] {
                int index = -1;
                for (int j = 0; j < count() && index < 0; ++j)
                    if (tabButton(j, QTabBar::RightSide) == close)
                        index = j;
                if (index >= 0)
                    emit close_clicked(index);
            });
            close->resize(close->sizeHint());
            setTabButton(i, QTabBar::RightSide, close);
        }
        // Renumbered on every update, since a removal shifts the indexes of the tabs after it.
        close->setObjectName(QStringLiteral("tab_close_%1").arg(i));
        close->setAccessibleName(QStringLiteral("× %1").arg(label(i)));
        // After the bar, in the bar's order.
        QWidget::setTabOrder(previous, close);
        previous = close;
    }
}

void TabStrip::_drop_close_button(int index, QWidget* close)
{
    setTabButton(index, QTabBar::RightSide, nullptr);
    // Gone at once for everyone who looks for it by name; deleted once its own click
    // (which may have led here) has returned.
    close->setObjectName(QString());
    close->hide();
    close->deleteLater();
}

QString TabStrip::label(int index) const
{
    return tabData(index).toString();
}

void TabStrip::_set_label(int index, const QString& text)
{
    // The unescaped text is kept in the tab data; label(), the size hint and painting read it,
    // never the escaped tab text.
    setTabData(index, text);
    setTabText(index, escaped(text));
    setAccessibleTabName(index, text);
    // The tooltip holds the label only when it is wider than MAX_LABEL_WIDTH, which is when
    // painting cuts it.
    const bool cut = fontMetrics().horizontalAdvance(text) > MAX_LABEL_WIDTH;
    setTabToolTip(index, cut ? text : QString());
    if (QWidget* close = tabButton(index, QTabBar::RightSide))
        close->setAccessibleName(QStringLiteral("× %1").arg(text));
    if (index == currentIndex())
        _bring_current_into_view();
}

QAbstractButton* TabStrip::close_button(int index) const
{
    return qobject_cast<QAbstractButton*>(tabButton(index, QTabBar::RightSide));
}

QToolButton* TabStrip::scroll_button(bool towards_start) const
{
    // The bar's two scroll buttons, in the order it makes them: towards the start first.
    const QList<QToolButton*> buttons = findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // With fewer than two such children the bar has made no scroll buttons, and callers get null.
    if (buttons.size() < 2)
        return nullptr;
    return towards_start ? buttons[0] : buttons[1];
}

QRect TabStrip::_tab_area() const
{
    QRect area = rect();
    // Each visible scroll button trims the side its centre lies on, so this holds in either layout
    // direction. Example: a 600 px bar with buttons at 0..19 and 580..599 leaves 20..579.
    for (bool start : {true, false}) {
        const QToolButton* button = scroll_button(start);
        if (!button || button->isHidden())
            continue;
        const QRect r = button->geometry();
        if (r.center().x() < area.center().x())
            area.setLeft(std::max(area.left(), r.right() + 1));
        else
            area.setRight(std::min(area.right(), r.left() - 1));
    }
    return area;
}

bool TabStrip::tab_in_view(int index) const
{
    const QRect r = tabRect(index);
    const QRect area = _tab_area();
    // An invalid rect, as for an index out of range, counts as not in view.
    return r.isValid() && r.left() >= area.left() && r.right() <= area.right();
}

void TabStrip::_bring_current_into_view()
{
    const int current = currentIndex();
    // Nothing is done with fewer than two tabs, no current tab, a hidden bar, or a tab already
    // fully shown. _bringing stops the re-entry that the two index changes cause through
    // tabLayoutChange.
    if (_bringing || current < 0 || count() < 2 || !isVisible() || tab_in_view(current))
        return;
    // The bar scrolls a tab into view when it becomes current.
    _bringing = true;
    // Blocked signals keep both index changes away from tab_clicked and from every other listener
    // of currentChanged.
    const QSignalBlocker quiet(this);
    // Leaving the tab and coming back makes QTabBar scroll it into view; the other index is 1 for
    // the first tab and 0 for any other.
    setCurrentIndex(current == 0 ? 1 : 0);
    setCurrentIndex(current);
    _bringing = false;
}

void TabStrip::focusInEvent(QFocusEvent* event)
{
    QTabBar::focusInEvent(event);
    _bring_current_into_view();
}

void TabStrip::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    // A label that grew, or a bar that narrowed, keeps the active tab in view.
    if (!_syncing)
        _bring_current_into_view();
}

QSize TabStrip::tabSizeHint(int index) const
{
    const QFontMetrics fm(font());
    // Example: a 300 px label counts as 240, so the tab is 240 + 22 + TAB_GAP wide, plus the close
    // mark's width when it has one.
    const int text = std::min(fm.horizontalAdvance(label(index)), MAX_LABEL_WIDTH);
    int width = text + LABEL_PADDING.left() + LABEL_PADDING.right() + ThemeStyle::TAB_GAP;
    if (const QWidget* close = tabButton(index, QTabBar::RightSide))
        width += close->sizeHint().width();
    return {width, fm.height() + LABEL_PADDING.top() + LABEL_PADDING.bottom()};
}

QSize TabStrip::minimumTabSizeHint(int index) const
{
    // A minimum equal to the size hint keeps QTabBar from squeezing any tab; the bar scrolls
    // instead.
    return tabSizeHint(index);
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(look::colour(look::Role::CARD)));
    // Tabs partly under the scroll buttons are cut off where the buttons begin.
    p.setClipRect(_tab_area());
    p.setFont(font());
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i) {
        QRect r = tabRect(i);
        if (!r.intersects(_tab_area()))
            continue;
        const bool active = i == currentIndex();
        const FlatButtonColours colours = tab_colours(active);
        // The pixel at the tab's end is the gap to the next tab.
        r = QStyle::visualRect(layoutDirection(), tabRect(i), r.adjusted(0, 0, -ThemeStyle::TAB_GAP, 0));
        p.fillRect(r, colours.background);
        // The label's part of the tab: all of it but the close mark at its end.
        QRect label_part = r;
        if (const QWidget* close = tabButton(i, QTabBar::RightSide))
            label_part = QStyle::visualRect(layoutDirection(), r, r.adjusted(0, 0, -close->width(), 0));
        const QRect text_area = label_part.marginsRemoved(LABEL_PADDING);
        p.setPen(colours.text);
        p.drawText(text_area, static_cast<int>(Qt::AlignCenter) | Qt::TextSingleLine,
            fm.elidedText(label(i), Qt::ElideRight, text_area.width()));
        if (active && hasFocus()) {
            const int w = FlatButton::FOCUS_RING_WIDTH;
            QPen pen(FlatButton::focus_ring_colour(colours.background, colours.text), w);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // A pen is centred on the rect's edge, so the ring is inset 2 px plus half its width:
            // for a 2 px pen, 3 px.
            const double in = 2 + w / 2.0;
            p.drawRect(QRectF(label_part).adjusted(in, in, -in, -in));
        }
    }
}

}  // namespace zarn
