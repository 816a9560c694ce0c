#include "app/ZARNApp.h"

#include "app/AuxWindows.h"
#include "app/CharacterTab.h"
#include "ui/AppIcon.h"
#include "ui/Dialogs.h"
#include "ui/LanguageDirection.h"
#include "ui/ToolkitTranslation.h"
#include "ui/Look.h"
#include "app/Shortcuts.h"
#include "app/TabRecovery.h"
#include "app/TabStrip.h"
#include "app/WindowState.h"
#include "model/CharacterState.h"
#include "output/ArsenalFile.h"
#include "pages/CharacterPage.h"
#include "pages/PageSet.h"
#include "rules/RulesConfig.h"
#include "rules/RuleTables.h"
#include "startup/LanguageRules.h"
#include "startup/Folders.h"
#include "startup/Prefs.h"
#include "startup/RecoveryFiles.h"
#include "ui/Theme.h"
#include "ui/WidgetKit.h"
#include "util/QtText.h"

#include <nlohmann/json.hpp>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace zarn {

namespace {

QString character_name(const CharacterTab* tab)
{
    const std::string& name = tab->state.char_name.get();
    return name.empty() ? look::tq("unnamed", "Unnamed") : qs(name);
}

// Qt exposes a plain top-level QWidget as a client area; the main window is a window,
// named by its title.
QAccessibleInterface* main_window_accessible(const QString& class_name, QObject* object)
{
    if (object && object->isWidgetType()
        && class_name == QLatin1String(ZARNApp::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

bool ctrl_only(const QKeyEvent* key)
{
    return (key->modifiers() & Qt::ControlModifier)
        && !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
}

bool is_undo_key(const QKeyEvent* key)
{
    // Ctrl+Z in both letter cases: also with Shift held or Caps Lock on.
    return key->key() == Qt::Key_Z && ctrl_only(key);
}

bool is_redo_key(const QKeyEvent* key)
{
    // Ctrl+Y (Ctrl+Z with Shift is the undo, in both letter cases).
    return key->key() == Qt::Key_Y && ctrl_only(key) && !(key->modifiers() & Qt::ShiftModifier);
}

// Whether the text field with the keyboard focus (a line, a spin box's line, a
// multi-line field) has typing of its own to undo (or redo): the key is then the
// field's alone.
bool field_takes(const QWidget* focus, bool undo)
{
    if (!focus)
        return false;
    const QLineEdit* line = qobject_cast<const QLineEdit*>(focus);
    if (!line) {
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(focus))
            line = spin->findChild<QLineEdit*>();
    }
    if (line)
        return !line->isReadOnly() && (undo ? line->isUndoAvailable() : line->isRedoAvailable());
    const QTextDocument* document = nullptr;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focus); plain && !plain->isReadOnly())
        document = plain->document();
    else if (const auto* rich = qobject_cast<const QTextEdit*>(focus); rich && !rich->isReadOnly())
        document = rich->document();
    return document && (undo ? document->isUndoAvailable() : document->isRedoAvailable());
}

// Ctrl+Tab and Ctrl+Shift+Tab type a tab in a multi-line text field: the field keeps
// them from the tab-switching shortcuts.
bool text_field_keeps(const QObject* receiver, const QKeyEvent* key)
{
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || !(key->modifiers() & Qt::ControlModifier))
        return false;
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(receiver))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(receiver))
        return !rich->isReadOnly();
    return false;
}

// The local files of a drag, or nothing when it carries anything else.
QStringList dropped_files(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

// A file as the system knows it: its device and inode (the same for every link to
// it), and its path with links resolved, for a file that does not exist (yet).
struct FileKey {
    QString path;
    std::optional<std::pair<dev_t, ino_t>> node;
    bool same(const FileKey& other) const
    {
        return path == other.path || (node && other.node && *node == *other.node);
    }
};

FileKey file_key(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    FileKey key{canonical.isEmpty() ? info.absoluteFilePath() : canonical, std::nullopt};
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        key.node = std::make_pair(st.st_dev, st.st_ino);
    return key;
}

// The open tabs by their files, taken once for a batch of files.
class OpenFiles {
public:
    explicit OpenFiles(const QList<CharacterTab*>& tabs)
    {
        for (CharacterTab* tab : tabs)
            if (!tab->file_path().isEmpty())
                add(file_key(tab->file_path()), tab);
    }
    void add(const FileKey& key, CharacterTab* tab)
    {
        _by_path.emplace(key.path, tab);
        if (key.node)
            _by_node.emplace(*key.node, tab);
    }
    CharacterTab* find(const FileKey& key) const
    {
        if (const auto it = _by_path.find(key.path); it != _by_path.end())
            return it->second;
        if (key.node)
            if (const auto it = _by_node.find(*key.node); it != _by_node.end())
                return it->second;
        return nullptr;
    }

private:
    std::map<QString, CharacterTab*> _by_path;
    std::map<std::pair<dev_t, ino_t>, CharacterTab*> _by_node;
};

}  // namespace

// Opening or restoring many characters: the tab bar is rebuilt once at the end and
// the pointer shows the wait meanwhile.
class ZARNApp::Batch {
public:
    explicit Batch(ZARNApp& app) : _app(app)
    {
        if (_app._batch_depth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Batch()
    {
        if (--_app._batch_depth > 0)
            return;
        if (std::exchange(_app._strip_stale, false))
            _app._rebuild_tab_buttons();
        QApplication::restoreOverrideCursor();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    ZARNApp& _app;
};

ZARNApp::ZARNApp(QWidget* parent, bool defer_first_tab_pages) : QWidget(parent)
{
    static const bool accessible_installed = [] {
        QAccessible::installFactory(main_window_accessible);
        return true;
    }();
    (void)accessible_installed;
    setObjectName(QStringLiteral("main_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ZARN 2nd Edition — Character Creator"));
    setWindowIcon(app_icon());
    look::paint_background(this, look::Role::BG);
    resize(1260, 760);
    setMinimumSize(1100, 640);
    apply_themed_style();
    apply_language_direction();
    apply_toolkit_translation();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _build_top_bar();

    _area = new QWidget(this);
    _area->setObjectName(QStringLiteral("character_area"));
    look::paint_background(_area, look::Role::BG);
    _area_stack = new QStackedLayout(_area);
    column->addWidget(_area, 1);

    _add_tab(defer_first_tab_pages);
    setAcceptDrops(true);
    install_shortcuts(*this);
    qApp->installEventFilter(this);
}

ZARNApp::~ZARNApp()
{
    qApp->removeEventFilter(this);
    // Companion windows are top-level windows of their own; they go with the main window.
    delete _arsenal.data();
    delete _settings.data();
}

void ZARNApp::_build_top_bar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("top_bar"));
    look::paint_background(bar, look::Role::CARD);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("⚔  ZARN 2E  ⚔"), bar);
    title->setObjectName(QStringLiteral("app_title"));
    look::style_label(title, look::Role::ACCENT, look::Role::CARD, look::georgia(12, true));
    row->addSpacing(12);
    row->addWidget(title);
    row->addSpacing(12);

    _new_btn = mk_btn(bar, look::tq("btn_new_tab", "+ New Character"), [this] { _new_tab(); },
        {.bg = colours().NAV_INACT, .fg = colours().TEXT_DIM, .small = true});
    _new_btn->setObjectName(QStringLiteral("btn_new_tab"));
    _new_btn->setToolTip(
        with_key(look::tq("tip_new_tab", "Open a new character tab ({key})"), Shortcut::NewTab));
    row->addSpacing(4);
    row->addWidget(_new_btn);
    row->addSpacing(4);

    // On a bar of the same colour (ZARN Light) the button would read as plain text.
    const QString& arsenal_bg = colours().ACCENT3 == colours().CARD ? colours().ACCENT : colours().ACCENT3;
    _arsenal_btn = mk_btn(bar, look::tq("arsenal_title", "⚔  The Arsenal"), [this] { _open_arsenal(); },
        {.bg = arsenal_bg, .small = true});
    _arsenal_btn->setObjectName(QStringLiteral("btn_arsenal"));
    row->addSpacing(4);
    row->addWidget(_arsenal_btn);
    row->addSpacing(4);

    _strip = new TabStrip(bar);
    connect(_strip, &TabStrip::tab_clicked, this, &ZARNApp::_switch_to);
    connect(_strip, &TabStrip::close_clicked, this, &ZARNApp::_close_tab);
    row->addSpacing(4);
    row->addWidget(_strip, 1);
    row->addSpacing(4);

    _settings_btn = mk_btn(bar, look::tq("btn_settings", "⚙ Settings"), [this] { _open_settings(); },
        {.bg = colours().NAV_INACT, .fg = colours().TEXT_DIM, .small = true});
    _settings_btn->setObjectName(QStringLiteral("btn_settings"));
    row->addSpacing(8);
    row->addWidget(_settings_btn);
    row->addSpacing(8);

    static_cast<QVBoxLayout*>(layout())->addWidget(bar);
}

void ZARNApp::_retext_buttons()
{
    _new_btn->setText(look::tq("btn_new_tab", "+ New Character"));
    _new_btn->setToolTip(
        with_key(look::tq("tip_new_tab", "Open a new character tab ({key})"), Shortcut::NewTab));
    _arsenal_btn->setText(look::tq("arsenal_title", "⚔  The Arsenal"));
    _settings_btn->setText(look::tq("btn_settings", "⚙ Settings"));
}

CharacterTab* ZARNApp::active_tab() const
{
    if (_active_idx < 0 || _active_idx >= _tabs.size())
        return nullptr;
    return _tabs[_active_idx];
}

void ZARNApp::_rebuild_tab_buttons()
{
    if (_batch_depth > 0) {
        _strip_stale = true;
        return;
    }
    _strip->sync(_tabs, _active_idx);
}

void ZARNApp::_new_tab()
{
    _add_tab(false);
}

void ZARNApp::_add_tab(bool defer_hidden_pages)
{
    // In a batch the tab stays hidden, with only the page it would show built.
    auto* tab = new CharacterTab(_area, defer_hidden_pages || _batch_depth > 0);
    connect(tab, &CharacterTab::open_file_requested, this,
        [this](const QString& path) { open_character_file(path, true); });
    _area_stack->addWidget(tab);
    _tabs << tab;
    _new_btn->setText(look::tq("btn_new_tab", "+ New Character"));
    if (_batch_depth > 0) {
        _strip_stale = true;
        return;
    }
    _switch_to(static_cast<int>(_tabs.size()) - 1);
    // A new character starts with its name: the keyboard is there, not on the button
    // that made it (a stray Space would open another tab).
    if (auto* name = tab->findChild<QWidget*>(QStringLiteral("name_entry")))
        name->setFocus(Qt::OtherFocusReason);
}

void ZARNApp::_switch_to(int index)
{
    if (index == _active_idx || index < 0 || index >= _tabs.size())
        return;
    _active_idx = index;
    _area_stack->setCurrentWidget(_tabs[index]);
    _rebuild_tab_buttons();
}

void ZARNApp::_close_tab(int index)
{
    if (_tabs.size() <= 1 || index < 0 || index >= _tabs.size())
        return;
    CharacterTab* tab = _tabs[index];
    if (tab->state.unsaved()) {
        const QString question =
            look::fill(look::tq("msg_close_unsaved", "'{name}' has unsaved changes.\nClose without saving?"),
                {{"name", character_name(tab)}});
        if (!dialogs().ask_yes_no(this, look::tq("msg_unsaved_title", "Unsaved changes"), question))
            return;
    }
    _remove_tab(index);
}

void ZARNApp::_remove_tab(int index)
{
    CharacterTab* tab = _tabs[index];
    _tabs.removeAt(index);
    _area_stack->removeWidget(tab);
    // Its changes are given up: no recovery file stays behind.
    if (tab->recovery())
        tab->recovery()->discard();
    // Reached from the tab's own close button: the tab goes once that click is over.
    tab->hide();
    tab->deleteLater();
    _active_idx = std::min(index, static_cast<int>(_tabs.size()) - 1);
    _area_stack->setCurrentWidget(_tabs[_active_idx]);
    _rebuild_tab_buttons();
}

void ZARNApp::_undo_active()
{
    if (CharacterTab* tab = active_tab())
        tab->undo();
}

void ZARNApp::_redo_active()
{
    if (CharacterTab* tab = active_tab())
        tab->redo();
}

void ZARNApp::step_tab(int step)
{
    const int count = static_cast<int>(_tabs.size());
    if (count < 2 || _active_idx < 0)
        return;
    _switch_to(((_active_idx + step) % count + count) % count);
}

CharacterTab* ZARNApp::tab_for_file(const QString& path) const
{
    const FileKey wanted = file_key(path);
    for (CharacterTab* tab : _tabs)
        if (!tab->file_path().isEmpty() && file_key(tab->file_path()).same(wanted))
            return tab;
    return nullptr;
}

CharacterTab* ZARNApp::_tab_to_fill()
{
    if (CharacterTab* active = active_tab(); active && active->untouched())
        return active;
    _add_tab(false);
    return _tabs.back();
}

bool ZARNApp::open_character_file(const QString& path, bool announce)
{
    // The desktop hands arsenal files to the program too: they go to the arsenal.
    if (begins_as_arsenal_file(path.toStdString())) {
        _open_arsenal();
        return load_arsenal_window_file(_arsenal, path);
    }
    if (CharacterTab* open = tab_for_file(path)) {
        _switch_to(static_cast<int>(_tabs.indexOf(open)));
        return true;
    }
    CharacterTab* before = active_tab();
    CharacterTab* target = _tab_to_fill();
    if (target->load_file(path, announce))
        return true;
    if (target != before)
        _drop_failed_tab(target, before);
    return false;
}

void ZARNApp::_drop_failed_tab(CharacterTab* tab, CharacterTab* back_to)
{
    _remove_tab(static_cast<int>(_tabs.indexOf(tab)));
    if (const int index = static_cast<int>(_tabs.indexOf(back_to)); index >= 0)
        _switch_to(index);
}

void ZARNApp::open_character_files(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QStringList failures;
    CharacterTab* shown = nullptr;
    {
        Batch batch(*this);
        OpenFiles open(_tabs);
        for (const QString& path : paths) {
            // The desktop hands arsenal files to the program too: they go to the arsenal.
            if (begins_as_arsenal_file(path.toStdString())) {
                _open_arsenal();
                load_arsenal_window_file(_arsenal, path);
                continue;
            }
            const FileKey key = file_key(path);
            if (CharacterTab* tab = open.find(key)) {
                shown = tab;
                continue;
            }
            CharacterTab* untouched = active_tab() && active_tab()->untouched() ? active_tab() : nullptr;
            // The untouched tab is filled once: a file that loaded makes it touched.
            CharacterTab* target = _tab_to_fill();
            QString error;
            if (target->load_file(path, false, &error)) {
                open.add(key, target);
                shown = target;
                continue;
            }
            // Each failure names its file (the reason usually does already).
            failures << (error.contains(QFileInfo(path).fileName()) ? error
                                                                    : path + QStringLiteral(": ") + error);
            if (target != untouched)
                _drop_failed_tab(target, active_tab());
        }
        if (shown)
            _switch_to(static_cast<int>(_tabs.indexOf(shown)));
    }
    _report_failures(failures);
}

void ZARNApp::_report_failures(const QStringList& failures)
{
    if (failures.isEmpty())
        return;
    dialogs().error(this, look::tq("msg_error", "Error"),
        look::tq("msg_could_not_load", "Could not load:") + QLatin1Char('\n')
            + failures.join(QStringLiteral("\n")));
}

void ZARNApp::open_with_dialog()
{
    FileDialogOptions options{QStringLiteral("Load Character"), {}, {}, QStringLiteral("json"),
        {{QStringLiteral("ZARN Character"), QStringLiteral("*.json")},
            {QStringLiteral("All files"), QStringLiteral("*.*")}}};
    if (auto dir = _default_dir(CHARS_DIR()))
        options.start_dir = qs(*dir);
    if (const std::optional<QString> path = dialogs().open_file(this, options))
        open_character_file(*path, true);
}

bool ZARNApp::restore_character(const RecoveryEntry& entry, QString* error)
{
    CharacterTab* before = active_tab();
    CharacterTab* target = _tab_to_fill();
    const bool made = target != before;
    const QString file = QFile::decodeName(QByteArray::fromStdString(entry.file));
    // Adopted first: the restore's own recovery write replaces the file that ended
    // program left, and nothing removes it before.
    if (target->recovery())
        target->recovery()->adopt(entry.path);
    if (target->restore_record(entry.record, file, entry.page, error))
        return true;
    if (target->recovery())
        target->recovery()->drop_adopted();
    if (made)
        _drop_failed_tab(target, before);
    return false;
}

void ZARNApp::restore_characters(const std::vector<RecoveryEntry>& entries)
{
    if (entries.empty())
        return;
    QStringList failures;
    {
        Batch batch(*this);
        CharacterTab* shown = nullptr;
        for (const RecoveryEntry& entry : entries) {
            CharacterTab* untouched = active_tab() && active_tab()->untouched() ? active_tab() : nullptr;
            QString error;
            if (restore_character(entry, &error))
                shown = untouched ? untouched : _tabs.back();
            else
                failures << error;
        }
        if (shown)
            _switch_to(static_cast<int>(_tabs.indexOf(shown)));
    }
    _report_failures(failures);
}

void ZARNApp::_open_arsenal()
{
    if (!_arsenal) {
        _arsenal = make_arsenal_window(*this);
        return;
    }
    _arsenal->show();
    _arsenal->raise();
    _arsenal->activateWindow();
}

void ZARNApp::_open_settings()
{
    if (!_settings) {
        _settings = make_settings_window(*this);
        return;
    }
    _settings->raise();
    _settings->activateWindow();
}

bool ZARNApp::_on_close()
{
    QStringList names;
    for (const CharacterTab* tab : std::as_const(_tabs))
        if (tab->state.unsaved())
            names << QStringLiteral("'%1'").arg(character_name(tab));
    if (names.isEmpty())
        return true;
    const QString question = look::fill(
        look::tq("msg_quit_unsaved", "{n} character(s) have unsaved changes:\n{names}\n\nQuit anyway?"),
        {{"n", QString::number(names.size())}, {"names", names.join(QStringLiteral(", "))}});
    return dialogs().ask_yes_no(this, look::tq("msg_unsaved_title", "Unsaved changes"), question);
}

void ZARNApp::closeEvent(QCloseEvent* event)
{
    if (!_on_close()) {
        event->ignore();
        return;
    }
    save_pref(WINDOW_PREF_KEY, window_state_of(*this));
    // Quitting gives up the unsaved changes: their recovery files go.
    for (CharacterTab* tab : std::as_const(_tabs))
        if (tab->recovery())
            tab->recovery()->discard();
    event->accept();
}

bool ZARNApp::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: _last_undo_event = nullptr; break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = is_undo_key(key);
        if ((undo || is_redo_key(key)) && _takes_undo_key(watched)
            && !(event == _last_undo_event && key->timestamp() == _last_undo_time)) {
            _last_undo_event = event;
            _last_undo_time = key->timestamp();
            // Not consumed: a text field with the focus that has typing to undo (or
            // redo) does that, and only that; otherwise the deletions follow.
            if (!field_takes(QApplication::focusWidget(), undo)) {
                if (undo)
                    _undo_active();
                else
                    _redo_active();
            }
        }
        break;
    }
    case QEvent::ShortcutOverride:
        // Accepting it hands the key to the field instead of a shortcut.
        if (text_field_keeps(watched, static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (_handle_drop(watched, event))
            return true;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ZARNApp::_handle_drop(QObject* watched, QEvent* event)
{
    if (!watched || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList files = dropped_files(drop->mimeData());
    if (files.isEmpty())
        return false;
    drop->acceptProposedAction();
    // Opened once the drop is over (a failure shows a message box).
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, this, [this, files] { open_character_files(files); });
    return true;
}

bool ZARNApp::_takes_undo_key(const QObject* receiver) const
{
    // Only key presses meant for this window or its companion windows: a dialog (a
    // file dialog's name field, a message box) keeps Ctrl+Z to itself.
    if (!receiver || !receiver->isWidgetType())
        return false;
    const QWidget* window = static_cast<const QWidget*>(receiver)->window();
    return window == this || (_arsenal && window == _arsenal.data())
        || (_settings && window == _settings.data());
}

bool ZARNApp::switch_language(const std::string& code)
{
    if (code == rules().LANG)
        return true;
    // Rebuilding every open character takes a moment: the pointer says so meanwhile.
    struct BusyCursor {
        BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~BusyCursor() { QApplication::restoreOverrideCursor(); }
        BusyCursor(const BusyCursor&) = delete;
        BusyCursor& operator=(const BusyCursor&) = delete;
    };
    std::optional<BusyCursor> busy;
    busy.emplace();
    const Status applied = _apply_lang(code);
    if (!applied.ok()) {
        busy.reset();
        // In the language still in force.
        const std::initializer_list<std::pair<const char*, QString>> values{
            {"lang_code", qs(code)}, {"exc", qs(applied.error())}};
        if (applied.error_value().is_formula_or_toml())
            dialogs().error(this, look::tq("msg_invalid_formula_title", "Invalid formula in config"),
                look::fill(look::tq("msg_invalid_formula",
                               "The TOML configuration for '{lang_code}' contains an unsafe "
                               "formula:\n\n{exc}\n\nOnly arithmetic expressions are "
                               "allowed.\nLanguage was not switched."),
                    values));
        else
            dialogs().error(this, look::tq("msg_lang_not_switched_title", "Language not switched"),
                look::fill(look::tq("msg_lang_not_switched",
                               "The rules file for '{lang_code}' could not be used:\n\n{exc}\n\n"
                               "Language was not switched."),
                    values));
        return false;
    }
    apply_language_direction();
    apply_toolkit_translation();
    // The tab shown is rebuilt now; the others when they are next shown, so that a
    // switch with many open characters costs about one character's pages.
    for (CharacterTab* tab : std::as_const(_tabs)) {
        if (tab == active_tab())
            tab->rebuild_for_language();
        else
            tab->rebuild_for_language_when_shown();
    }
    _rebuild_tab_buttons();
    if (_arsenal)
        retext_arsenal_window(_arsenal);
    _retext_buttons();
    emit language_switched();
    return true;
}

std::optional<std::string> ZARNApp::copy_weapon_to_active(const WeaponEntry& weapon)
{
    CharacterTab* tab = active_tab();
    if (!tab)
        return std::nullopt;
    // The character's weapon list reports the new weapon: the character is marked
    // unsaved and its tab refreshed, its weapon editor shows it.
    tab->state.weapons->push_back(weapon.clone());
    return tab->state.char_name.get();
}

std::vector<std::string> ZARNApp::unsaved_character_names() const
{
    std::vector<std::string> names;
    for (const CharacterTab* tab : _tabs)
        if (tab->state.unsaved())
            names.push_back(tab->state.char_name.get());
    return names;
}

}  // namespace zarn
