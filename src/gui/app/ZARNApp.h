#pragma once
// The program's main window: a top bar (title, new-character button, arsenal and
// settings buttons, the tab bar) above the character area, which shows the
// active character tab. It owns the tabs, the application-wide Ctrl+Z, the question
// before quitting with unsaved characters, and the language switch of all tabs.

#include <nlohmann/json_fwd.hpp>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "windows/MainWindowLink.h"

#include <string>
#include <vector>

class QStackedLayout;

namespace zarn {

class CharacterTab;
class FlatButton;
class TabStrip;
struct RecoveryEntry;

class ZARNApp : public QWidget, public MainWindowLink {
    Q_OBJECT
public:
    // Builds the whole window with one new character tab. The window deletes itself
    // when it is closed. With defer_first_tab_pages the first tab builds only the page
    // it shows before the window's first paint, and its other pages right after (the
    // program's start-up); otherwise every tab is built whole.
    explicit ZARNApp(QWidget* parent = nullptr, bool defer_first_tab_pages = false);
    ~ZARNApp() override;

    const QList<CharacterTab*>& tabs() const { return _tabs; }
    int active_index() const { return _active_idx; }
    CharacterTab* active_tab() const;
    // Switches interface and game data to the language of that code and rebuilds
    // every tab; on failure shows why and leaves everything as it was. True when the
    // language in force afterwards is the one asked for.
    bool switch_language(const std::string& code) override;

    QWidget* main_widget() override { return this; }
    std::optional<std::string> copy_weapon_to_active(const WeaponEntry& weapon) override;
    std::vector<std::string> unsaved_character_names() const override;

signals:
    // After a language switch took effect, every tab rebuilt or about to be.
    void language_switched();

public:
    void _new_tab();
    void _switch_to(int index);
    void _close_tab(int index);
    // Brings the tab bar in line with _tabs and _active_idx.
    void _rebuild_tab_buttons();
    void _undo_active();
    void _redo_active();
    // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous tab, round the end.
    void step_tab(int step);

    // Opens a character file: switches to the tab that has it open already, or loads
    // it into the active tab when that is an untouched new character, or else into a
    // new tab. A file that fails gives the "Could not load:" box and leaves no tab
    // behind; with announce a success gives the "Loaded" box. True when it is open.
    // An arsenal file (the desktop hands those to the program too) is loaded into the
    // arsenal window instead.
    bool open_character_file(const QString& path, bool announce = false);
    // Opens many files as one batch, in time linear in their number: new tabs are built
    // hidden, the tab bar is rebuilt once and the pointer shows the wait. The tab of the
    // last file named is shown; the files that fail are listed in one box at the end.
    void open_character_files(const QStringList& paths);
    // Ctrl+O: the Load dialog, then open_character_file.
    void open_with_dialog();
    // The tab whose character belongs to that file, if any: the same path, or the same
    // file reached by another path (a symbolic or hard link).
    CharacterTab* tab_for_file(const QString& path) const;
    // A character from a recovery file, into the active tab when it is untouched or
    // else a new one; the tab takes the recovery file over (it is replaced by the
    // tab's next recovery write). False (with the reason) when its record is refused.
    bool restore_character(const RecoveryEntry& entry, QString* error);
    // Restores them as one batch (as open_character_files); those refused are listed
    // in one box at the end and their files kept.
    void restore_characters(const std::vector<RecoveryEntry>& entries);
    void _open_arsenal();
    void _open_settings();
    // Asks about unsaved characters; true when the window may close.
    bool _on_close();

    TabStrip* tab_strip() const { return _strip; }
    QWidget* arsenal_window() const { return _arsenal; }
    QWidget* settings_window() const { return _settings; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<CharacterTab*> _tabs;
    int _active_idx = -1;
    // Character files dropped anywhere on the window are opened.
    bool _handle_drop(QObject* watched, QEvent* event);
    // Removes a tab without asking; the next active one as when closing.
    void _remove_tab(int index);
    // The active tab when it is untouched, else a new tab (made hidden in a batch).
    CharacterTab* _tab_to_fill();
    // While a batch runs: the tab bar waits, new tabs are not shown, the pointer is busy.
    class Batch;
    int _batch_depth = 0;
    bool _strip_stale = false;
    // Removes a tab made for a file that failed and shows `back_to` (the tab shown
    // before; in a batch the failed tab was never shown).
    void _drop_failed_tab(CharacterTab* tab, CharacterTab* back_to);
    // The box that lists the files that failed, "path: reason" each.
    void _report_failures(const QStringList& failures);
    void _build_top_bar();
    void _retext_buttons();
    void _add_tab(bool defer_hidden_pages);
    // Whether a key press sent to that object is one for the undo of deletions.
    bool _takes_undo_key(const QObject* receiver) const;

    FlatButton* _new_btn = nullptr;
    FlatButton* _arsenal_btn = nullptr;
    FlatButton* _settings_btn = nullptr;
    TabStrip* _strip = nullptr;
    QWidget* _area = nullptr;
    QStackedLayout* _area_stack = nullptr;
    QPointer<QWidget> _arsenal;
    QPointer<QWidget> _settings;
    // The Ctrl+Z (or redo) key press already acted on: a key event passes the
    // application's filter once per widget it travels through.
    const QEvent* _last_undo_event = nullptr;
    unsigned long _last_undo_time = 0;
};

}  // namespace zarn
