/*
 * Builds and runs the arsenal window. A top bar with the title, Save and Load buttons and a
 * self-clearing status label sits above one scroll region. That region's body holds the form
 * heading, the shared weapon list editor, an empty-state label and a quick-add button. The window
 * owns the weapon list and the editor edits it in place; the window turns the editor's signals
 * into status texts, focus moves and copies to the active character. _refresh_title reruns _build
 * to rebuild the body from scratch, and the event filter keeps the body and the rows region sized
 * so that only the outer region scrolls.
 */
#include "windows/ArsenalWindow.h"

#include "windows/MainWindowLink.h"
#include "ui/AccessibleWindow.h"
#include "ui/AppIcon.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "editors/WeaponList.h"
#include "model/CharacterState.h"
#include "output/ArsenalFile.h"
#include "rules/RuleTables.h"
#include "startup/Folders.h"
#include "ui/ScrollRegion.h"
#include "ui/WidgetKit.h"
#include "util/QtText.h"

#include <nlohmann/json.hpp>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace zarn {

namespace {

using look::tq;

QString with(QString text, const char* field, const QString& value)
{
    // Replaces every "{field}" in the text. For example, with("Added \"{name}\".", "name",
    // "Sword") gives Added "Sword".
    return text.replace(QLatin1Char('{') + QLatin1String(field) + QLatin1Char('}'), value);
}

// The save dialog proposes "arsenal.json"; the open dialog proposes no name, so that
// it starts with nothing typed that might not exist.
FileDialogOptions arsenal_dialog(const QString& title, const QString& proposed_name)
{
    // With no folder returned, the start folder is empty and the choice is left to the dialog.
    const std::optional<std::string> start = _default_dir(ARSENAL_DIR());
    return {title, start ? qs(*start) : QString(), proposed_name, QStringLiteral("json"),
        {{QStringLiteral("ZARN Arsenal"), QStringLiteral("*.json")},
            {QStringLiteral("All files"), QStringLiteral("*.*")}}};
}

}  // namespace

// The parent is the main window's widget, combined with the Qt::Window flag: the arsenal is its
// own top-level window but is owned by the main window. Without a link it has no parent.
ArsenalWindow::ArsenalWindow(MainWindowLink* main_window)
    : QWidget(main_window ? main_window->main_widget() : nullptr, Qt::Window), _main_window(main_window)
{
    setObjectName(QStringLiteral("arsenal_window"));
    setWindowIcon(app_icon());
    expose_as_window(this);
    look::paint_background(this, look::Role::BG);
    resize(720, 760);
    setMinimumSize(560, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    look::paint_background(bar, look::Role::CARD);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _title = new QLabel(bar);
    look::style_label(_title, look::Role::ACCENT, look::Role::CARD, look::georgia(12, true));
    _title->setContentsMargins(12, 0, 12, 0);
    row->addWidget(_title);
    _save_btn = mk_btn(bar, {}, [this] { _save(); }, {.bg = look::colour(look::Role::CARD), .small = true});
    _save_btn->setObjectName(QStringLiteral("arsenal_save"));
    row->addSpacing(4);
    row->addWidget(_save_btn);
    _load_btn = mk_btn(bar, {}, [this] { _load(); }, {.bg = look::colour(look::Role::CARD), .small = true});
    _load_btn->setObjectName(QStringLiteral("arsenal_load"));
    row->addSpacing(6);
    row->addWidget(_load_btn);
    _status_label = new QLabel(bar);
    _status_label->setObjectName(QStringLiteral("arsenal_status"));
    look::style_label(_status_label, look::Role::TEXT_DIM, look::Role::CARD, look::georgia(9));
    _status_label->setContentsMargins(12, 4, 12, 4);
    row->addWidget(_status_label, 1);
    column->addWidget(bar);

    // Form and list scroll together in one region, so that a short window (the staging
    // panel open, at the minimum size) still shows rows once the form is scrolled away.
    auto [region, inner] = scrollable(this, look::colour(look::Role::BG));
    region->setObjectName(QStringLiteral("arsenal_region"));
    _region = region;
    auto* around = new QVBoxLayout;
    around->setContentsMargins(8, 8, 8, 8);
    around->addWidget(region);
    column->addLayout(around, 1);
    auto* inner_column = new QVBoxLayout(inner);
    inner_column->setContentsMargins(0, 0, 0, 0);
    _body = new QWidget(inner);
    _body->setObjectName(QStringLiteral("arsenal_body"));
    // The body's layout requests and the viewport's resizes both reach eventFilter, which refits
    // the body's height.
    _body->installEventFilter(this);
    region->canvas()->viewport()->installEventFilter(this);
    _body_layout = new QVBoxLayout(_body);
    _body_layout->setContentsMargins(0, 0, 0, 0);
    _body_layout->setSpacing(0);
    inner_column->addWidget(_body);
    // This needs the title and the buttons made above. It also runs _build, so the list and _empty
    // exist before the starter file fills the list.
    _refresh_title();
    _open_starter();
}

void ArsenalWindow::_open_starter()
{
    // The window is made when it is first shown, so no other arsenal was loaded yet.
    // A missing or unreadable starter file leaves the arsenal empty, without a message.
    std::error_code error;
    const std::filesystem::path starter = ARSENAL_DIR() / STARTER_ARSENAL_FILE;
    // The error_code form reports a folder that cannot be read as "not a file" instead of
    // throwing.
    if (!std::filesystem::is_regular_file(starter, error))
        return;
    auto loaded = load_arsenal_file(starter.string());
    if (!loaded)
        return;
    // One refill: the list rebuilds once.
    _arsenal->assign(*loaded);
    _after_change();
}

void ArsenalWindow::_focus_weapon(std::size_t index)
{
    // The new row is shown once the event loop has laid it out.
    QTimer::singleShot(0, this, [this, index] {
        // The singleShot uses this window as its context, so the lambda is dropped if the window
        // is gone. Rows are pooled, and their name fields are numbered from first_shown. For
        // example, with first_shown 10, weapon 13 is found as weapon_name_3. A weapon before the
        // shown rows is left alone.
        if (!_list || index < _list->first_shown())
            return;
        const QString name = QStringLiteral("weapon_name_%1").arg(index - _list->first_shown());
        if (auto* field = _list->findChild<QWidget*>(name)) {
            field->setFocus(Qt::OtherFocusReason);
            bring_into_sight(field);
        }
    });
}

void ArsenalWindow::_fit_rows()
{
    // The height is only set when it differs, so each resize of the inner widget does not trigger
    // needless relayouts.
    if (_rows_region && _rows_region->height() != _rows_region->inner()->height())
        _rows_region->setFixedHeight(_rows_region->inner()->height());
}

bool ArsenalWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes of the rows' inner widget refit the rows region at once; the body is refitted
    // separately below.
    if (event->type() == QEvent::Resize && _rows_region && watched == _rows_region->inner())
        _fit_rows();
    const bool view_resized =
        event->type() == QEvent::Resize && _region && watched == _region->canvas()->viewport();
    const bool content_changed = event->type() == QEvent::LayoutRequest && watched == _body;
    // The refit is queued to the event loop, so it reads the sizes after the resize or layout
    // request in hand has been handled.
    if (view_resized || content_changed)
        QMetaObject::invokeMethod(
            this, [this] { _fit_body(); }, Qt::QueuedConnection);
    // No event is ever consumed; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

void ArsenalWindow::_fit_body()
{
    if (!_region || !_body)
        return;
    // The content fills the view (the rows take the spare height) and is never lower
    // than the form and a few rows need; beyond that the region scrolls.
    const int view = _region->canvas()->viewport()->height();
    const int needed = _body_layout->minimumSize().height();
    // For example, with a view of 600 and 450 needed the body is 600 high, and the rows take the
    // spare height. With a view of 400 it stays at 450, and the region scrolls the last 50.
    const int height = std::max(view, needed);
    if (_body->minimumHeight() != height || _body->maximumHeight() != height)
        _body->setFixedHeight(height);
}

void ArsenalWindow::place_beside(const QWidget& main_window)
{
    const QRect owner = main_window.frameGeometry();
    const QScreen* screen = main_window.screen();
    // Without a screen, the room is the main window itself. Neither side position lies inside it,
    // so the window falls through to being centred.
    const QRect room = screen ? screen->availableGeometry() : owner;
    // The frame the window manager adds is not known before the window is shown: the
    // main window's serves as the estimate.
    const QSize frame = owner.size() - main_window.size();
    const QSize outer = size() + frame;
    // Right of the main window first, then left of it, with the top edges level. For example, with
    // the main window's right edge at 999, the arsenal goes to x 1008.
    for (const QPoint at : {QPoint(owner.right() + 1 + BESIDE_GAP, owner.top()),
             QPoint(owner.left() - BESIDE_GAP - outer.width(), owner.top())}) {
        if (room.contains(QRect(at, outer))) {
            move(at);
            return;
        }
    }
    // The centred position is not clipped to the screen.
    move(owner.center() - QRect(QPoint(0, 0), outer).center());
}

void ArsenalWindow::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window, so the widget and its weapon list survive until the next
    // show.
    event->ignore();
    hide();
}

QString ArsenalWindow::_default_name() const
{
    // The number is the count plus one, so with 3 weapons a new one is called "Weapon 4". After a
    // deletion, a name can repeat.
    return tq("arsenal_weapon_default_name", "Weapon") + QLatin1Char(' ')
        + QString::number(_arsenal->size() + 1);
}

void ArsenalWindow::_refresh_title()
{
    // Every translated text is read again, and then the body is rebuilt in the language in force.
    setWindowTitle(tq("arsenal_title", "\u2694  The Arsenal"));
    _title->setText(windowTitle());
    _save_btn->setText(tq("arsenal_btn_save", "\U0001F4BE Save Arsenal"));
    _load_btn->setText(tq("arsenal_btn_load", "\U0001F4C2 Load Arsenal"));
    _build();
}

void ArsenalWindow::_build()
{
    // Cleared first, because the rows region is deleted with the old list below.
    _rows_region = nullptr;
    while (QLayoutItem* item = _body_layout->takeAt(0)) {
        // Nested layouts are emptied one level deep, which covers the quick-add row; their widgets
        // are deleted along with the layout items.
        if (QLayout* inner = item->layout())
            while (QLayoutItem* child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        delete item->widget();
        delete item;
    }
    // These pointed at widgets deleted just above.
    _list = nullptr;
    _empty = nullptr;
    auto* heading = new QLabel(tq("arsenal_new_weapon", "New Weapon"), _body);
    look::style_label(heading, look::Role::ACCENT, look::Role::BG, look::georgia(12, true));
    heading->setContentsMargins(4, 4, 4, 2);
    _body_layout->addWidget(heading);

    // The host's callbacks fit the shared list editor to the arsenal. Prices use the fixed
    // "Default" attribute formula. A blank typed name becomes _default_name(), and any other name
    // is trimmed.
    editors::WeaponListHost host;
    host.attr_formula = [] { return std::string("Default"); };
    host.cost_unit = [] { return tq("label_cp", "CP"); };
    host.name_for_new = [this](const std::string& typed) {
        const QString name = qs(typed).trimmed();
        return (name.isEmpty() ? _default_name() : name).toStdString();
    };
    // Returning false keeps the weapon. The "Removed" status is set when the user agrees, before
    // the list removes the entry.
    host.before_delete = [this](const WeaponEntryPtr& weapon) {
        const QString name = qs(weapon->name.get());
        if (!dialogs().ask_yes_no_warning(this, tq("arsenal_delete_title", "Delete Weapon"),
                with(tq("arsenal_delete_body", "Remove \"{name}\" from the Arsenal?"), "name", name)))
            return false;
        _set_status(with(tq("arsenal_status_removed", "Removed \"{name}\"."), "name", name));
        return true;
    };
    host.row_action = {tq("arsenal_btn_copy", "\u27A4 Copy"), look::colour(look::Role::ACCENT3)};
    host.add_text = tq("arsenal_btn_add", "+ Add to Arsenal");
    host.list_heading = tq("arsenal_section_title", "Arsenal") + QStringLiteral("  ")
        + tq("arsenal_copy_hint", "\u2014 click  \u27A4  to copy to the active character");
    _list = new editors::WeaponList(_body, _arsenal, std::move(host));
    _list->setObjectName(QStringLiteral("arsenal_list"));
    connect(_list, &editors::WeaponList::edited, this, [this] { _after_change(); });
    connect(_list, &editors::WeaponList::added, this, [this](const WeaponEntryPtr& weapon) {
        _set_status(with(tq("arsenal_status_added", "Added \"{name}\"."), "name", qs(weapon->name.get())));
        // Focus goes to the last position, which assumes the added weapon is appended at the end.
        _focus_weapon(_arsenal->size() - 1);
    });
    connect(_list, &editors::WeaponList::row_action, this, [this](std::size_t i) { _copy_to_char(i); });
    // The window's region scrolls the form and the rows together, so the rows' own
    // region shows all its rows at once, without a second scroll bar.
    _rows_region = _list->findChild<ScrollRegion*>(QStringLiteral("weapon_rows_region"));
    if (_rows_region) {
        // With its bar off and its height fitted to all its rows, the rows region never scrolls
        // itself.
        _rows_region->canvas()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _rows_region->inner()->installEventFilter(this);
        _fit_rows();
    }
    // A stretch of 1 gives the list the spare height that _fit_body leaves in the body.
    _body_layout->addWidget(_list, 1);

    _empty = new QLabel(tq("arsenal_empty", "No weapons yet."), _body);
    _empty->setObjectName(QStringLiteral("arsenal_empty"));
    look::style_label(_empty, look::Role::TEXT_DIM, look::Role::BG, look::georgia(9, false));
    QFont italic = _empty->font();
    italic.setItalic(true);
    _empty->setFont(italic);
    _empty->setContentsMargins(12, 8, 12, 8);
    _body_layout->addWidget(_empty);
    auto* quick = mk_btn(_body, tq("btn_add_weapon", "+ New Weapon"), [this] { _quick_add(); },
        {.bg = look::colour(look::Role::ACCENT3)});
    quick->setObjectName(QStringLiteral("arsenal_quick_add"));
    auto* quick_row = new QHBoxLayout;
    quick_row->setContentsMargins(0, 6, 0, 4);
    quick_row->addWidget(quick);
    quick_row->addStretch(1);
    _body_layout->addLayout(quick_row);
    // The rows are filled only after every connection above is in place.
    _list->rebuild();
    _after_change();
}

void ArsenalWindow::_after_change()
{
    if (_empty)
        _empty->setVisible(_arsenal->empty());
}

void ArsenalWindow::_quick_add()
{
    auto weapon = std::make_shared<WeaponEntry>();
    weapon->name.set(_default_name().toStdString());
    // This adds outside the list's form, so the list's added signal is not involved; the status
    // and the focus are set here instead.
    _arsenal->push_back(weapon);
    _after_change();
    _set_status(with(tq("arsenal_status_added", "Added \"{name}\"."), "name", qs(weapon->name.get())));
    _focus_weapon(_arsenal->size() - 1);
}

void ArsenalWindow::_copy_to_char(std::size_t idx)
{
    // An index outside the list is ignored.
    if (idx >= _arsenal->size())
        return;
    const WeaponEntry& source = *(*_arsenal)[idx];
    // New cells and new lists: later edits on either side never reach the other.
    const std::optional<std::string> name =
        _main_window ? _main_window->copy_weapon_to_active(source) : std::nullopt;
    // A missing main-window link and a copy that returns no name both lead to the same warning.
    if (!name) {
        dialogs().warning(this, tq("arsenal_no_char_title", "No Character"),
            tq("arsenal_no_char_body", "No character tab is open.\nOpen or create a character first."));
        return;
    }
    // An empty character name falls back to a generic wording.
    const QString character = name->empty() ? QStringLiteral("the character") : qs(*name);
    _set_status(
        with(with(tq("arsenal_status_copied", "\"{name}\" copied to {char}."), "name", qs(source.name.get())),
            "char", character));
}

void ArsenalWindow::_save()
{
    const std::optional<QString> path = dialogs().save_file(
        this, arsenal_dialog(tq("arsenal_save_title", "Save Arsenal"), QStringLiteral("arsenal.json")));
    if (!path)
        return;
    // A failed save leaves the window's list unchanged and shows the error text after "Error:".
    if (const Status saved = save_arsenal_file(path->toStdString(), *_arsenal); !saved) {
        dialogs().error(this, tq("msg_error", "Error"),
            tq("msg_error", "Error") + QStringLiteral(":\n") + qs(saved.error()));
        return;
    }
    _set_status(
        with(tq("arsenal_status_saved", "Saved {n} weapon(s)."), "n", QString::number(_arsenal->size())));
}

void ArsenalWindow::_load()
{
    const std::optional<QString> path =
        dialogs().open_file(this, arsenal_dialog(tq("arsenal_load_title", "Load Arsenal"), {}));
    // Cancelling the dialog gives no path, and nothing changes.
    if (path)
        load_file(*path);
}

bool ArsenalWindow::load_file(const QString& path)
{
    auto loaded = load_arsenal_file(path.toStdString());
    // On failure the current list is kept. A schema error gets a short message; other errors show
    // their own text.
    if (!loaded) {
        dialogs().error(this, tq("msg_error", "Error"),
            loaded.error_kind() == ErrorKind::Schema
                ? tq("arsenal_invalid_file", "Invalid arsenal file.")
                : tq("msg_error", "Error") + QStringLiteral(":\n") + qs(loaded.error()));
        return false;
    }
    // The contents are replaced inside the same shared list object, so the editor stays bound to
    // it.
    _arsenal->assign(*loaded);
    _after_change();
    _set_status(
        with(tq("arsenal_status_loaded", "Loaded {n} weapon(s)."), "n", QString::number(_arsenal->size())));
    return true;
}

QString ArsenalWindow::status() const
{
    return _status_label->text();
}

void ArsenalWindow::_set_status(const QString& text)
{
    _status_label->setText(text);
    // The captured text makes the timer clear only its own message, so a newer status is not cut
    // short by an older timer.
    QTimer::singleShot(STATUS_CLEAR_MS, this, [this, text] {
        if (_status_label->text() == text)
            _status_label->clear();
    });
}

}  // namespace zarn
