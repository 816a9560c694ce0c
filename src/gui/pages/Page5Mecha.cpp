/*
 * Builds the Mecha page: a header bar with a title, the new-mecha button, a sideways-scrolling
 * strip of tab buttons and a pager, above an area that stacks one editor per mecha, each built the
 * first time its mecha is selected. The character's mecha list drives the page: new_mecha and
 * close_mecha only change that list, and the list's watcher calls _follow_mechas. _follow_mechas
 * pairs editors with their mechas by identity, deletes the editors of removed mechas and selects
 * one mecha through switch_to. switch_to shows a single editor, moves the tab page so it holds
 * that mecha, and has _rebuild_tabs recolour the reused button pairs. _select_after_change carries
 * the wanted selection from the page's own edits into _follow_mechas.
 */
#include "pages/Page5Mecha.h"

#include "ui/Dialogs.h"
#include "editors/EditorWidgets.h"
#include "editors/MechaEditor.h"
#include "editors/RowPager.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "rules/RuleTables.h"
#include "ui/Look.h"
#include "ui/WidgetKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace zarn::pages {

using namespace zarn::editors;

namespace {

using look::georgia;

// The selected tab gets the active navigation colour with white text, and the others get the
// inactive colour with dim text. The last two colours are red for a close button or the active
// colour for a name button, followed by white.
FlatButtonColours tab_colours(bool selected, bool close)
{
    const ColourRoles& c = colours();
    const QColor white(Qt::white);
    return {QColor(selected ? c.NAV_ACT : c.NAV_INACT), selected ? white : QColor(c.TEXT_DIM),
        QColor(close ? c.RED_C : c.NAV_ACT), white};
}

}  // namespace

// The shell is built before the list is watched. The editor vector starts with one null slot per
// existing mecha, so switch_to(0) builds only the first editor.
Page5Mecha::Page5Mecha(QWidget* container, CharacterState& state, DeletionHistory* history)
    : CharacterPage(container, state), _history(history)
{
    setObjectName(QStringLiteral("page_mecha"));
    _build_shell();
    _mechas_watch = subscribe(state.mechas, [this] { _follow_mechas(); });
    _editors.assign(state.mechas.size(), nullptr);
    _rebuild_tabs();
    if (!_editors.empty())
        switch_to(0);
}

Page5Mecha::~Page5Mecha()
{
    // Watchers are dropped first, so that no later list or name change calls back into a page that
    // is being torn down.
    _mechas_watch.reset();
    _name_watches.clear();
    // Editors go first: they remove their watchers from cells of mecha that live on.
    for (MechaEditor* editor : _editors)
        delete editor;
    _editors.clear();
}

void Page5Mecha::_build_shell()
{
    const ColourRoles& c = colours();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QFrame(this);
    paint(bar, c.CARD);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QLabel* title =
        mk_label(bar, look::tq("label_mecha_section", "⚙  Mecha"), c.ACCENT, c.CARD, georgia(11, true));
    title->setContentsMargins(10, 0, 10, 0);
    row->addWidget(title);
    FlatButton* add = mk_btn(bar, look::tq("btn_add_mecha", "+ New Mecha"), [this] { new_mecha(); },
        {.bg = c.NAV_INACT, .fg = c.TEXT, .small = true});
    add->setObjectName(QStringLiteral("new_mecha_button"));
    row->addSpacing(4);
    row->addWidget(add, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    // The tabs keep their natural width; when they do not fit, the strip scrolls
    // sideways (wheel, or the selected tab brought into view) instead of cutting names.
    _strip_view = new QScrollArea(bar);
    _strip_view->setObjectName(QStringLiteral("mecha_strip_view"));
    _strip_view->setFrameShape(QFrame::NoFrame);
    _strip_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _strip_view->setFocusPolicy(Qt::NoFocus);
    // With a resizable widget, the strip fills the viewport when its tabs fit. The trailing
    // stretch then keeps the tabs packed at the start.
    _strip_view->setWidgetResizable(true);
    _strip_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    paint(_strip_view->viewport(), c.CARD);
    // The filter on the viewport routes its wheel events through eventFilter below.
    _strip_view->viewport()->installEventFilter(this);
    _strip = new QWidget;
    _strip->setObjectName(QStringLiteral("mecha_strip"));
    paint(_strip, c.CARD);
    _strip_layout = new QHBoxLayout(_strip);
    _strip_layout->setContentsMargins(0, 0, 0, 0);
    _strip_layout->setSpacing(1);
    _strip_layout->addStretch(1);
    _strip_view->setWidget(_strip);
    row->addWidget(_strip_view, 1);
    _tab_pager = new RowPager(bar, c.CARD);
    connect(_tab_pager, &RowPager::turn, this, [this](int direction) { _turn_tab_page(direction); });
    row->addWidget(_tab_pager, 0, Qt::AlignVCenter);
    column->addWidget(bar);

    _area = new QWidget(this);
    _area->setObjectName(QStringLiteral("mecha_area"));
    paint(_area, c.BG);
    _area_layout = new QVBoxLayout(_area);
    _area_layout->setContentsMargins(0, 0, 0, 0);
    _empty_label = mk_label(_area, QStringLiteral("No mechas yet.  Click  + New Mecha  to add one."),
        c.TEXT_DIM, c.BG, georgia(11, false, true));
    _empty_label->setObjectName(QStringLiteral("mecha_empty_text"));
    _empty_label->setAlignment(Qt::AlignCenter);
    _area_layout->addWidget(_empty_label, 1);
    column->addWidget(_area, 1);
}

// New editors start hidden in the area's layout, and switch_to shows the selected one. The page
// keeps the pointer in _editors and deletes it itself in _follow_mechas or the destructor.
MechaEditor* Page5Mecha::_make_editor(const std::shared_ptr<MechaState>& mecha)
{
    auto* editor = new MechaEditor(_area, mecha, state, _history);
    editor->hide();
    _area_layout->addWidget(editor, 1);
    return editor;
}

void Page5Mecha::_rebuild_tabs()
{
    // Name watchers of the previous page of tabs are dropped before those of the current page are
    // made.
    _name_watches.clear();
    if (_editors.empty()) {
        for (const TabPair& pair : _tab_pairs)
            pair.frame->hide();
        // With no mecha, the pager gets an empty range and the strip collapses to zero height, so
        // only the empty-list text shows.
        _tab_pager->show_range(0, 0, 0);
        _strip_view->setFixedHeight(0);
        _empty_label->show();
        return;
    }
    _empty_label->hide();
    // Button pair k always stands for mecha _tab_first + k: pairs are made once and
    // re-coloured, so a click never destroys the button being clicked.
    const std::size_t total = state.mechas.size();
    // page_span turns the requested first index into the page actually shown, giving its start and
    // the number of tabs it holds. _tab_first adopts that start.
    const PageSpan page = page_span(_tab_first, total);
    _tab_first = page.first;
    const std::size_t shown = page.rows;
    // Pairs are only ever added. A page needing more tabs than exist creates the missing ones, and
    // surplus pairs are hidden in the loop below.
    while (_tab_pairs.size() < shown) {
        const int idx = static_cast<int>(_tab_pairs.size());
        TabPair pair;
        pair.frame = new QFrame(_strip);
        pair.frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        pair.frame->setObjectName(QStringLiteral("mecha_tab_%1").arg(idx));
        paint(pair.frame, colours().CARD);
        auto* row = new QHBoxLayout(pair.frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        pair.name = new FlatButton(
            pair.frame, {}, tab_colours(false, false), georgia(9, true), QMargins(10, 5, 10, 5));
        pair.name->setObjectName(QStringLiteral("mecha_tab_name_%1").arg(idx));
        // The lambda captures the pair's slot, not a mecha index, so a click resolves through
        // whatever _tab_first holds at that moment.
        connect(pair.name, &FlatButton::clicked, this,
            [this, idx] { switch_to(static_cast<int>(_tab_first) + idx); });
        pair.close = new FlatButton(pair.frame, QStringLiteral("×"), tab_colours(false, true),
            georgia(9, true), QMargins(4, 5, 4, 5));
        pair.close->setObjectName(QStringLiteral("mecha_tab_close_%1").arg(idx));
        connect(pair.close, &FlatButton::clicked, this,
            [this, idx] { close_mecha(static_cast<int>(_tab_first) + idx); });
        row->addWidget(pair.name);
        row->addWidget(pair.close);
        // Inserting at idx keeps every pair ahead of the trailing stretch.
        _strip_layout->insertWidget(idx, pair.frame);
        _tab_pairs.push_back(pair);
    }
    for (std::size_t k = 0; k < _tab_pairs.size(); ++k) {
        TabPair& pair = _tab_pairs[k];
        if (k >= shown) {
            pair.frame->hide();
            continue;
        }
        const std::size_t i = _tab_first + k;
        const bool selected = static_cast<int>(i) == _active_idx;
        const std::shared_ptr<MechaState>& mecha = state.mechas[i];
        pair.name->setText(qs(mecha->name.get()));
        pair.name->set_colours(tab_colours(selected, false));
        pair.close->set_colours(tab_colours(selected, true));
        pair.frame->show();

        // The guarded pointer and the weak mecha pointer make the watcher do nothing once the
        // button is destroyed or the mecha is released.
        QPointer<FlatButton> button(pair.name);
        std::weak_ptr<MechaState> weak = mecha;
        _name_watches.push_back(subscribe(mecha->name, [button, weak] {
            auto m = weak.lock();
            if (button && m)
                button->setText(qs(m->name.get()));
        }));
    }
    _tab_pager->show_range(_tab_first, shown, total);
    // The strip's height is fixed to its size hint, so the bar is as tall as the tabs.
    _strip_view->setFixedHeight(_strip->sizeHint().height());
    // Once the strip has its new width, the selected tab is brought into view.
    QTimer::singleShot(0, this, [this] {
        // The index is unsigned. When the active mecha lies before _tab_first, or _active_idx is
        // -1, k wraps to a huge value and fails the size check.
        const auto k = static_cast<std::size_t>(_active_idx) - _tab_first;
        if (_active_idx >= 0 && k < _tab_pairs.size() && _tab_pairs[k].frame->isVisibleTo(_strip))
            _strip_view->ensureWidgetVisible(_tab_pairs[k].frame, 0, 0);
    });
}

bool Page5Mecha::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel scrolls the strip sideways, 60 pixels a notch (120 units).
    if (watched == _strip_view->viewport() && event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // A horizontal wheel delta is used first, and a plain vertical wheel otherwise scrolls the
        // strip. One notch of +120 units moves the strip 60 pixels back toward the start, and the
        // event is consumed.
        const int units = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* bar = _strip_view->horizontalScrollBar();
        bar->setValue(bar->value() - units / 2);
        return true;
    }
    return CharacterPage::eventFilter(watched, event);
}

void Page5Mecha::_turn_tab_page(int direction)
{
    // turn_page gives the first index of the next or previous page from the direction and the
    // mecha count.
    _tab_first = turn_page(_tab_first, direction, state.mechas.size());
    _rebuild_tabs();
}

void Page5Mecha::switch_to(int idx)
{
    // Re-selecting the shown mecha returns at once. _follow_mechas sets _active_idx to -1
    // beforehand, so its own call always proceeds.
    if (idx == _active_idx || idx < 0 || idx >= static_cast<int>(_editors.size()))
        return;
    if (_active_idx >= 0 && _active_idx < static_cast<int>(_editors.size()))
        if (MechaEditor* shown = _editors[static_cast<std::size_t>(_active_idx)])
            shown->hide();
    _active_idx = idx;
    MechaEditor*& editor = _editors[static_cast<std::size_t>(idx)];
    if (!editor)
        editor = _make_editor(state.mechas[static_cast<std::size_t>(idx)]);  // built from the mecha
    else
        editor->rebuild();
    editor->show();
    // page_start gives the start of the tab page containing idx, so the selected tab is always on
    // the page shown.
    _tab_first = page_start(static_cast<std::size_t>(idx), state.mechas.size());
    _rebuild_tabs();
}

void Page5Mecha::new_mecha()
{
    // The new mecha will sit at the current size. The reset right after push_back means
    // _follow_mechas has to read this value while the push_back is still running.
    _select_after_change = static_cast<int>(state.mechas.size());
    // Appending it marks the character unsaved; the page follows the list.
    state.mechas.push_back(state.new_mecha());
    _select_after_change = -1;
}

void Page5Mecha::close_mecha(int idx)
{
    if (idx < 0 || idx >= static_cast<int>(_editors.size()))
        return;
    // The name is read before the dialog and before the erase. An empty name is shown as the
    // translated "this mecha".
    const std::string& name = state.mechas[static_cast<std::size_t>(idx)]->name.get();
    const QString shown = name.empty() ? look::tq("label_this_mecha", "this mecha") : qs(name);
    if (!dialogs().ask_yes_no_warning(this, look::tq("msg_delete_mecha_title", "Delete Mecha"),
            look::fill(look::tq("msg_delete_mecha", "Delete \"{name}\"?\nThis cannot be undone."),
                {{"name", shown}})))
        return;
    // The mecha that then stands at idx is shown, or the last one.
    _select_after_change = idx;
    (void)state.mechas.erase(static_cast<std::size_t>(idx));
    _select_after_change = -1;
}

void Page5Mecha::_follow_mechas()
{
    // Each built editor stays with its mecha; the editors of mecha that are gone go.
    std::vector<MechaEditor*> editors(state.mechas.size(), nullptr);
    for (MechaEditor* editor : _editors) {
        if (!editor)
            continue;
        // Editors are matched to mechas by pointer identity, so a reordered list keeps each editor
        // with its own mecha at the mecha's new index.
        if (const auto at = state.mechas.index_of(editor->mecha().get())) {
            editor->hide();
            editors[*at] = editor;
        } else {
            delete editor;
        }
    }
    _editors = std::move(editors);
    // Resetting the selection and the tab page lets the switch_to below always run, and it
    // recomputes the tab page.
    _active_idx = -1;
    _tab_first = 0;
    if (_editors.empty()) {
        _rebuild_tabs();
        return;
    }
    const int last = static_cast<int>(_editors.size()) - 1;
    // A change made elsewhere leaves _select_after_change at -1, so the first mecha is shown.
    switch_to(_select_after_change >= 0 ? std::min(_select_after_change, last) : 0);
}

void Page5Mecha::on_show()
{
    // The tabs and the active editor are refreshed on every showing, so they pick up changes made
    // while the page was hidden.
    _rebuild_tabs();
    if (_active_idx >= 0 && _active_idx < static_cast<int>(_editors.size()))
        if (MechaEditor* editor = _editors[static_cast<std::size_t>(_active_idx)])
            editor->rebuild();
}

}  // namespace zarn::pages
