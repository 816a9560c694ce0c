#include "app/CharacterTab.h"

#include "pages/CharacterPage.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/ReadingOrder.h"
#include "model/CharacterFile.h"
#include "app/RecentFilesButton.h"
#include "app/SheetExport.h"
#include "app/Shortcuts.h"
#include "app/TabRecovery.h"
#include "history/DeletionHistory.h"
#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "output/sheet/UnprintableReport.h"
#include "pages/Page5Mecha.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "startup/Folders.h"
#include "startup/RecentFiles.h"
#include "ui/WidgetKit.h"
#include "util/SafeFilename.h"
#include "util/QtText.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

#include <filesystem>

namespace zarn {

namespace {

// Puts a do-nothing change notification in place for a bulk refill and restores the
// previous one when it goes, also when the refill fails half-way.
class SilencedNotify {
public:
    explicit SilencedNotify(CharacterState& state) : _state(state), _saved(state.notify())
    {
        _state.set_notify([] {});
    }
    ~SilencedNotify() { _state.set_notify(std::move(_saved)); }
    SilencedNotify(const SilencedNotify&) = delete;
    SilencedNotify& operator=(const SilencedNotify&) = delete;

private:
    CharacterState& _state;
    std::function<void()> _saved;
};

// Moves the page buttons of the navigation bar to a line of their own, at its
// trailing end, when the bar is too narrow for them beside the file buttons and the
// status line (long texts at the smallest window), and back when it is wide enough.
class WrapWhenNarrow : public QObject {
public:
    WrapWhenNarrow(QWidget* bar, QHBoxLayout* first, QHBoxLayout* second, QWidget* group)
        : QObject(bar), _bar(bar), _first(first), _second(second), _group(group)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _bar && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const bool wrapped = _second->indexOf(_group) >= 0;
        const int needed = _first->sizeHint().width() + (wrapped ? _group->sizeHint().width() : 0);
        const QMargins m = _bar->contentsMargins() + _bar->layout()->contentsMargins();
        const bool wrap = _bar->width() - m.left() - m.right() < needed;
        if (wrap == wrapped)
            return;
        if (wrap) {
            _first->removeWidget(_group);
            _second->addWidget(_group);
        } else {
            _second->removeWidget(_group);
            _first->addWidget(_group);
        }
    }

    QWidget* _bar;
    QHBoxLayout* _first;
    QHBoxLayout* _second;
    QWidget* _group;
};

const QList<FileType>& character_types()
{
    static const QList<FileType> types{{QStringLiteral("ZARN Character"), QStringLiteral("*.json")},
        {QStringLiteral("All files"), QStringLiteral("*.*")}};
    return types;
}

const QList<FileType>& mecha_types()
{
    static const QList<FileType> types{{QStringLiteral("ZARN Mecha"), QStringLiteral("*.json")},
        {QStringLiteral("All files"), QStringLiteral("*.*")}};
    return types;
}

QString start_dir(const std::filesystem::path& folder)
{
    if (auto dir = _default_dir(folder))
        return QString::fromStdString(*dir);
    return {};
}

QString proposed_name(const std::string& name, const char* extension)
{
    return QString::fromStdString(safe_filename(name)) + QLatin1String(extension);
}

std::filesystem::path to_path(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// Remembered among the recent files by its absolute path.
void remember_recent(const QString& path)
{
    remember_recent_file(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
}

}  // namespace

CharacterTab::CharacterTab(QWidget* parent, bool defer_hidden_pages)
    : QFrame(parent),
      _state_owner(std::make_unique<CharacterState>([this] { _refresh(); })),
      state(*_state_owner),
      _defer_hidden_pages(defer_hidden_pages)
{
    setObjectName(QStringLiteral("character_tab"));
    look::paint_background(this, look::Role::BG);
    _history = new DeletionHistory(this);

    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // Pages and their rows are made long after the navigation bar: Tab follows what
    // is shown, in reading order.
    follow_reading_order(this);
    _build_nav();
    _build_pages();
    show_page(0);
    // A new character's name, in the language in force.
    state.char_name.set(t("new_character_name", "New Character"));
    _refresh();
    state.mark_clean();
    _recovery = new TabRecovery(*this);
}

CharacterTab::~CharacterTab()
{
    // The pages remove their watchers from the state's cells when they go, so they
    // must go while the state still exists; nothing may notify this half-destroyed tab.
    state.set_notify([] {});
    delete _container;
    _container = nullptr;
    _pages = {};
    // The deletions hold entries and the character; they go before it.
    delete _history;
    _history = nullptr;
}

QString CharacterTab::tab_label() const
{
    return _tab_label;
}

bool CharacterTab::unsaved() const
{
    return state.unsaved();
}

CharacterPage* CharacterTab::page(int index)
{
    if (index < 0 || index >= PAGE_COUNT)
        return nullptr;
    if (!_pages[index])
        _build_page(index);
    return _pages[index];
}

bool CharacterTab::page_built(int index) const
{
    return index >= 0 && index < PAGE_COUNT && _pages[index];
}

CharacterPage* CharacterTab::built_page(int index) const
{
    return page_built(index) ? _pages[index] : nullptr;
}

void CharacterTab::build_all_pages()
{
    for (int i = 0; i < PAGE_COUNT; ++i)
        page(i);
}

CharacterPage* CharacterTab::_build_page(int index)
{
    // A page made now fills itself from the state and shows its figures at once.
    // Nothing it writes while filling notifies the tab.
    CharacterPage* made = nullptr;
    {
        SilencedNotify silenced(state);
        made = make_page(index, _container, state, _history);
        _pages[index] = made;
        _stack->addWidget(made);
    }
    if (_pages_built && !made->refresh_only_when_shown)
        made->refresh(state.derived());
    return made;
}

void CharacterTab::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (_language_stale)
        rebuild_for_language();
    // The window paints its first picture while it handles its first exposure; the
    // hidden pages follow on the next pass of the event loop.
    if (_defer_hidden_pages && !_hidden_pages_scheduled) {
        if (QWindow* handle = window()->windowHandle())
            handle->installEventFilter(this);
    }
}

bool CharacterTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && !_hidden_pages_scheduled && watched == window()->windowHandle()) {
        _hidden_pages_scheduled = true;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &CharacterTab::build_all_pages);
    }
    return QFrame::eventFilter(watched, event);
}

void CharacterTab::_build_nav()
{
    auto* nav = new QFrame(this);
    nav->setObjectName(QStringLiteral("nav_bar"));
    look::paint_background(nav, look::Role::PANEL);
    auto* column = new QVBoxLayout(nav);
    column->setContentsMargins(4, 0, 4, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row);

    struct FileAction {
        const char* name;
        const char* key;
        const char* fallback;
        void (CharacterTab::*slot)();
    };
    static const FileAction actions[] = {
        {"btn_save", "btn_save", "💾 Save", &CharacterTab::save},
        {"btn_load", "btn_load", "📂 Load", &CharacterTab::load},
        {"btn_pdf", "btn_pdf", "📄 PDF", &CharacterTab::export_pdf},
        {"btn_print", "btn_print", "🖨 Print", &CharacterTab::open_preview},
        {"btn_save_mecha", "btn_save_mecha", "🛡 Save Mecha", &CharacterTab::save_mecha},
        {"btn_load_mecha", "btn_load_mecha", "🛠 Load Mecha", &CharacterTab::load_mecha},
    };
    for (const FileAction& action : actions) {
        auto slot = action.slot;
        FlatButton* button = mk_btn(nav, look::tq(action.key, action.fallback),
            [this, slot] { (this->*slot)(); }, {.bg = colours().CARD, .small = true});
        button->setObjectName(QLatin1String(action.name));
        row->addSpacing(2);
        row->addWidget(button, 0, Qt::AlignVCenter);
        row->addSpacing(2);
        _file_buttons << LabelledButton{button, action.key, action.fallback};
        if (action.slot == &CharacterTab::load) {
            // The recent files open as Ctrl+O does: never over unsaved work.
            _recent_button = new RecentFilesButton(nav, [this](const QString& path) {
                if (isSignalConnected(QMetaMethod::fromSignal(&CharacterTab::open_file_requested)))
                    emit open_file_requested(path);
                else
                    load_file(path, true);
            });
            row->addSpacing(2);
            row->addWidget(_recent_button, 0, Qt::AlignVCenter);
            row->addSpacing(2);
        }
    }

    _status_label = new QLabel(nav);
    _status_label->setObjectName(QStringLiteral("status_line"));
    look::style_label(_status_label, look::Role::TEXT_DIM, look::Role::PANEL, look::georgia(9));
    _status_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addSpacing(4 + 12);
    row->addWidget(_status_label, 1);
    row->addSpacing(12);

    static const std::pair<const char*, const char*> pages[PAGE_COUNT] = {
        {"page_core", "① Core"},
        {"page_attrs", "② Attr & Weapons"},
        {"page_defects", "③ Defects"},
        {"page_skills", "④ Skills"},
        {"page_mecha", "⑤ Mecha"},
        {"page_summary", "⑥ Summary"},
    };
    auto* page_group = new QWidget(nav);
    page_group->setObjectName(QStringLiteral("page_buttons"));
    auto* page_row = new QHBoxLayout(page_group);
    page_row->setContentsMargins(0, 0, 0, 0);
    page_row->setSpacing(0);
    for (int i = 0; i < PAGE_COUNT; ++i) {
        auto* button = new FlatButton(page_group, look::tq(pages[i].first, pages[i].second),
            look::button_colours(
                look::Role::NAV_INACT, look::Role::TEXT_DIM, look::Role::NAV_ACT, look::Role::White),
            look::georgia(9, true), QMargins(8, 6, 8, 6));
        button->setObjectName(QStringLiteral("page_button_%1").arg(i));
        connect(button, &FlatButton::clicked, this, [this, i] { show_page(i); });
        page_row->addSpacing(2);
        auto* holder = new QVBoxLayout;
        holder->setContentsMargins(0, 3, 0, 3);
        holder->addWidget(button);
        page_row->addLayout(holder);
        page_row->addSpacing(2);
        _page_buttons << LabelledButton{button, pages[i].first, pages[i].second};
    }
    row->addWidget(page_group);
    auto* second_row = new QHBoxLayout;
    second_row->setSpacing(0);
    second_row->addStretch(1);
    column->addLayout(second_row);
    new WrapWhenNarrow(nav, row, second_row, page_group);
    _layout->addWidget(nav);
    _set_tooltips();
}

void CharacterTab::_set_tooltips()
{
    for (const LabelledButton& b : std::as_const(_file_buttons)) {
        const QByteArray key(b.key);
        if (key == "btn_save")
            b.button->setToolTip(
                with_key(look::tq("tip_save", "Save to a chosen file ({key})"), Shortcut::SaveAs)
                + QLatin1Char('\n')
                + with_key(look::tq("tip_quick_save", "{key} saves again to the character's own file"),
                    Shortcut::Save));
        else if (key == "btn_load")
            b.button->setToolTip(
                with_key(look::tq("tip_load", "Load a character into this tab; {key} opens one in a new tab"),
                    Shortcut::Open));
        else if (key == "btn_pdf")
            b.button->setToolTip(look::tq("tip_pdf_export", "Export the character sheet as a PDF file"));
        else if (key == "btn_print")
            b.button->setToolTip(
                with_key(look::tq("tip_print", "See the character sheet as it prints, and print it ({key})"),
                    Shortcut::Preview));
    }
    for (int i = 0; i < _page_buttons.size(); ++i)
        _page_buttons[i].button->setToolTip(
            with_key(look::tq("tip_page", "Show this page ({key})"), page_shortcut(i)));
}

void CharacterTab::_style_page_buttons()
{
    const FlatButtonColours shown =
        look::button_colours(look::Role::NAV_ACT, look::Role::White, look::Role::NAV_ACT, look::Role::White);
    const FlatButtonColours other = look::button_colours(
        look::Role::NAV_INACT, look::Role::TEXT_DIM, look::Role::NAV_ACT, look::Role::White);
    for (int i = 0; i < _page_buttons.size(); ++i)
        _page_buttons[i].button->set_colours(i == _current_page ? shown : other);
}

void CharacterTab::_rebuild_nav_labels()
{
    for (const LabelledButton& b : std::as_const(_file_buttons))
        b.button->setText(look::tq(b.key, b.fallback));
    for (const LabelledButton& b : std::as_const(_page_buttons))
        b.button->setText(look::tq(b.key, b.fallback));
    _recent_button->retext();
    _set_tooltips();
}

void CharacterTab::_drop_pages()
{
    _pages_built = false;
    if (!_container)
        return;
    _pages = {};
    // Hidden first: its widgets then go without each asking to be repainted.
    _container->hide();
    delete _container;
    _container = nullptr;
}

void CharacterTab::_build_pages()
{
    _drop_pages();
    _container = new QWidget(this);
    _container->setObjectName(QStringLiteral("page_container"));
    look::paint_background(_container, look::Role::BG);
    _stack = new QStackedLayout(_container);
    _build_page(_current_page);
    if (!_defer_hidden_pages || _hidden_pages_scheduled)
        build_all_pages();
    _layout->addWidget(_container, 1);
    _pages_built = true;
}

void CharacterTab::show_page(int index)
{
    if (index < 0 || index >= PAGE_COUNT)
        return;
    _current_page = index;
    CharacterPage* shown = page(index);
    // Brought up to date before it is seen.
    shown->on_show();
    _stack->setCurrentWidget(shown);
    _style_page_buttons();
}

void CharacterTab::_refresh()
{
    // Any new change makes the deletions undone final (a save or load leaves them).
    if (!_history->busy() && state.unsaved())
        _history->forget_redo();
    if (_recovery)
        _recovery->on_refresh();
    // The label follows the name through this refresh (a bulk refill ends with one).
    if (!_pages_built) {
        _update_tab_label();
        return;
    }
    // Worked out once and shown by every page that shows them; a page that follows
    // only while it is shown is brought up to date when it is shown again.
    const Derived derived = state.derived();
    for (int i = 0; i < PAGE_COUNT; ++i)
        if (CharacterPage* p = _pages[i]; p && (!p->refresh_only_when_shown || i == _current_page))
            p->refresh(derived);
    _refresh_status();
    emit refreshed();
}

void CharacterTab::_refresh_status()
{
    const NumberResult total = number_or(state.cp_total);
    const NumberResult spent = state.cp_spent();
    _update_tab_label();

    std::string text = t("label_cp_status", "CP:") + ' ';
    bool over = false;
    if (spent.ok() && total.ok()) {
        const bool within = spent.value() <= total.value();
        over = !within;
        text += spent->text() + '/' + total->text() + " ("
            + (within ? t("status_ok", "OK") : t("status_over", "OVER")) + ')';
    } else {
        // A figure that fails leaves nothing to compare: say why.
        text += figure_text(spent) + '/' + figure_text(total) + " ("
            + (spent.ok() ? total.error() : spent.error()) + ')';
    }
    // An exceeded budget shows in the delete/warning colour, as the skill points do.
    if (_status_label) {
        _status_label->setText(qs(text));
        QPalette palette = _status_label->palette();
        palette.setColor(
            QPalette::WindowText, QColor(look::colour(over ? look::Role::RED_C : look::Role::TEXT_DIM)));
        _status_label->setPalette(palette);
    }
}

void CharacterTab::_update_tab_label()
{
    const std::string& name = state.char_name.get();
    std::string label = name.empty() ? look::tq("unnamed", "Unnamed").toStdString() : name;
    if (state.unsaved())
        label += " •";
    // Asked after every change; the tab's button hears of it only when it differs.
    const QString text = qs(label);
    if (text == _tab_label)
        return;
    _tab_label = text;
    emit tab_label_changed(_tab_label);
}

void CharacterTab::undo()
{
    // The restored entry reports itself: its list's editor and the totals follow.
    _history->undo();
}

void CharacterTab::redo()
{
    _history->redo();
}

void CharacterTab::save()
{
    FileDialogOptions options{look::tq("dlg_save_character", "Save Character"), start_dir(CHARS_DIR()),
        proposed_name(state.char_name.get(), ".json"), QStringLiteral("json"), character_types()};
    const std::optional<QString> path = dialogs().save_file(this, options);
    if (!path)
        return;
    if (_save_to(*path))
        dialogs().info(this, look::tq("msg_saved_title", "Saved"),
            look::tq("msg_character_saved", "Character saved:") + QLatin1Char('\n') + *path);
}

bool CharacterTab::_save_to(const QString& path)
{
    // The core takes the whole record before the file is touched, so a record that
    // cannot be taken leaves an existing file as it was.
    const Status written = save_character_file(state, to_path(path));
    if (!written.ok()) {
        dialogs().error(this, look::tq("msg_error", "Error"),
            look::tq("msg_could_not_save", "Could not save:") + QLatin1Char('\n') + qs(written.error()));
        return false;
    }
    _file_path = path;
    _dropped_keys.clear();
    state.mark_clean();
    remember_recent(path);
    return true;
}

void CharacterTab::quick_save()
{
    if (_file_path.isEmpty()) {
        save();
        return;
    }
    if (!_dropped_keys.isEmpty()) {
        const QString question = look::fill(look::tq("msg_quick_save_drops",
                                                "{path}\nholds data a character does not keep: {keys}\n\n"
                                                "Saving replaces the file without it. Save anyway?"),
            {{"path", QDir::toNativeSeparators(_file_path)},
                {"keys", _dropped_keys.join(QStringLiteral(", "))}});
        if (!dialogs().ask_yes_no(this, look::tq("msg_quick_save_drops_title", "Replace file?"), question))
            return;
    }
    _save_to(_file_path);
}

bool CharacterTab::untouched() const
{
    return _file_path.isEmpty() && !state.unsaved();
}

void CharacterTab::load()
{
    FileDialogOptions options{look::tq("dlg_load_character", "Load Character"), start_dir(CHARS_DIR()), {},
        QStringLiteral("json"), character_types()};
    const std::optional<QString> path = dialogs().open_file(this, options);
    if (path)
        load_file(*path, true);
}

bool CharacterTab::load_file(const QString& path, bool announce, QString* error)
{
    // The pages follow the refilled lists; the tab refreshes once, afterwards.
    std::vector<std::string> unknown_keys;
    const Status loaded = [&] {
        SilencedNotify silenced(state);
        return load_character_file(state, to_path(path), &unknown_keys);
    }();
    if (!loaded.ok()) {
        if (error)
            *error = qs(loaded.error());
        else
            dialogs().error(this, look::tq("msg_error", "Error"),
                look::tq("msg_could_not_load", "Could not load:") + QLatin1Char('\n') + qs(loaded.error()));
        return false;
    }
    _file_path = path;
    _dropped_keys.clear();
    for (const std::string& key : unknown_keys)
        _dropped_keys << QStringLiteral("\"%1\"").arg(qs(key));
    {
        // Marking clean notifies too; the one refresh below also shows the mark gone.
        SilencedNotify silenced(state);
        state.mark_clean();
    }
    _refresh();
    remember_recent(path);
    if (announce)
        dialogs().info(this, look::tq("msg_loaded_title", "Loaded"),
            look::tq("msg_character_loaded", "Character loaded:") + QLatin1Char('\n') + path);
    return true;
}

bool CharacterTab::restore_record(
    const nlohmann::ordered_json& record, const QString& file, int page, QString* error)
{
    const Status restored = [&] {
        SilencedNotify silenced(state);
        return state.from_dict(record);
    }();
    if (!restored.ok()) {
        if (error)
            *error = qs(restored.error());
        return false;
    }
    _file_path = file;
    // from_dict leaves the character clean; it comes back as it was: unsaved.
    state.set_unsaved(true);
    _refresh();
    show_page(page);
    _recovery->write_now();
    return true;
}

void CharacterTab::export_pdf()
{
    FileDialogOptions options{look::tq("dlg_export_sheet", "Export Character Sheet"), {},
        proposed_name(state.char_name.get(), ".pdf"), QStringLiteral("pdf"),
        {{QStringLiteral("PDF"), QStringLiteral("*.pdf")},
            {QStringLiteral("All files"), QStringLiteral("*.*")}}};
    const std::optional<QString> path = dialogs().save_file(this, options);
    if (!path)
        return;
    std::vector<char32_t> unprintable;
    if (const Status written = export_character_sheet(state, *path, &unprintable); !written) {
        dialogs().error(this,
            written.error_kind() == ErrorKind::MissingFolder
                ? look::tq("msg_template_missing_title", "Template missing")
                : look::tq("msg_export_failed_title", "Export failed"),
            QString::fromStdString(written.error()));
        return;
    }
    // The sheet is written also when some characters print as boxes; the box names them.
    QString text = look::tq("msg_sheet_saved", "Sheet saved:") + QLatin1Char('\n') + *path;
    if (!unprintable.empty())
        text += QStringLiteral("\n\n") + qs(sheet::unprintable_message(unprintable));
    dialogs().info(this, look::tq("msg_exported_title", "Exported"), text);
}

void CharacterTab::open_preview()
{
    open_sheet_preview(*this);
}

void CharacterTab::save_mecha()
{
    const int index = static_cast<pages::Page5Mecha*>(page(PAGE_MECHA))->active_mecha_index();
    if (index < 0 || index >= static_cast<int>(state.mechas.size())) {
        dialogs().info(this, look::tq("msg_no_mecha_title", "No Mecha"),
            look::tq("msg_no_mecha", "No mecha selected to save."));
        return;
    }
    const MechaState& mecha = *state.mechas[static_cast<std::size_t>(index)];
    FileDialogOptions options{look::tq("dlg_save_mecha", "Save Mecha"), start_dir(MECHA_DIR()),
        proposed_name(mecha.name.get(), ".json"), QStringLiteral("json"), mecha_types()};
    const std::optional<QString> path = dialogs().save_file(this, options);
    if (!path)
        return;
    const Status written = save_mecha_file(mecha, state, to_path(*path));
    if (!written.ok()) {
        dialogs().error(this, look::tq("msg_error", "Error"),
            look::tq("msg_could_not_save", "Could not save:") + QLatin1Char('\n') + qs(written.error()));
        return;
    }
    dialogs().info(this, look::tq("msg_saved_title", "Saved"),
        look::tq("msg_mecha_saved", "Mecha saved:") + QLatin1Char('\n') + *path);
}

void CharacterTab::load_mecha()
{
    FileDialogOptions options{look::tq("dlg_load_mecha", "Load Mecha"), start_dir(MECHA_DIR()), {},
        QStringLiteral("json"), mecha_types()};
    const std::optional<QString> path = dialogs().open_file(this, options);
    if (!path)
        return;
    // Appended to the character's mecha, which marks it unsaved; nothing on failure.
    // Filling the new mecha writes its cells, each of which would mark the character
    // and refresh it before the import is known to succeed: the tab refreshes once,
    // after it did, and a failed import leaves the mark as it was.
    const bool was_unsaved = state.unsaved();
    const Result<std::shared_ptr<MechaState>> imported = [&] {
        SilencedNotify silenced(state);
        return load_mecha_file(state, to_path(*path));
    }();
    if (!imported.ok()) {
        state.set_unsaved(was_unsaved);
        dialogs().error(this, look::tq("msg_error", "Error"),
            look::tq("msg_could_not_load", "Could not load:") + QLatin1Char('\n') + qs(imported.error()));
        return;
    }
    state.set_unsaved(true);
    _refresh();
    dialogs().info(this, look::tq("msg_loaded_title", "Loaded"),
        look::tq("msg_mecha_imported", "Mecha imported:") + QLatin1Char('\n') + *path);
}

void CharacterTab::rebuild_for_language_when_shown()
{
    _language_stale = true;
    _rebuild_nav_labels();
    _refresh_status();
}

void CharacterTab::rebuild_for_language()
{
    _language_stale = false;
    // A record that cannot be taken (a skill cell holding text that is no integer)
    // is no reason to stop: the state itself is intact, so the new pages are then
    // built from it as it stands.
    Result<nlohmann::ordered_json> record = state.to_dict();
    const int page = _current_page;
    const bool unsaved = state.unsaved();
    {
        // The old pages go before the state is refilled, so that nothing they watch
        // makes them follow it; the new pages are then built once, from the refilled
        // state.
        SilencedNotify silenced(state);
        _drop_pages();
        if (record.ok())
            (void)state.from_dict(*record);
        _build_pages();
    }
    state.set_unsaved(unsaved);
    _refresh();
    show_page(page);
    _rebuild_nav_labels();
}

}  // namespace zarn
