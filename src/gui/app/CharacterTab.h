#pragma once
// The editor of one open character: owns the character state and its deletion
// history, builds the six pages, shows one of them below the navigation bar (file
// buttons, CP status line, page buttons), and is the state's change notification
// (refresh). It also saves and loads the character, saves and imports mecha, and
// undoes and redoes deletions.
//
// The pages follow the state themselves (its lists and cells report their changes);
// the tab only hands every page the derived values once per change, and tells a
// page when it is shown.
//
// Pages are built on first need: the page shown at once, any page when it is shown
// or asked for with page(). A tab made to defer its hidden pages builds them right
// after its window's first exposure (when the first picture is painted), so that
// start-up pays for one page before the window appears; otherwise all six are built
// with the tab. Whatever is done to "all pages"
// (refresh, rebuilding their contents) is done to the pages built so far: a page
// built later is built from the state as it is then.

#include "pages/PageSet.h"

#include <nlohmann/json_fwd.hpp>

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace zarn {

class CharacterState;
class DeletionHistory;
class FlatButton;
class RecentFilesButton;
class TabRecovery;

class CharacterTab : public QFrame {
    Q_OBJECT
public:
    explicit CharacterTab(QWidget* parent, bool defer_hidden_pages = false);
    ~CharacterTab() override;

private:
    std::unique_ptr<CharacterState> _state_owner;

public:
    CharacterState& state;

    QString tab_label() const;
    bool unsaved() const;
    int current_page() const { return _current_page; }
    // The page of that index, built first when it is not yet; nullptr for no index.
    CharacterPage* page(int index);
    bool page_built(int index) const;
    // The page of that index if it is built, else nullptr (nothing is built).
    CharacterPage* built_page(int index) const;
    // Builds every page not built yet.
    void build_all_pages();
    // The character's deletion history (the editors push onto it).
    DeletionHistory& history() const { return *_history; }

    void show_page(int index);
    // Puts back the newest deletion (Ctrl+Z); nothing when there is none.
    void undo();
    // The language switch of one tab: rebuilds the pages in the language now in
    // force and reloads the character into them, keeping the page shown, the pages'
    // scroll places and the unsaved mark.
    void rebuild_for_language();
    // The language switch of a tab that is not shown: its navigation bar and status
    // line change at once, its pages when the tab is next shown.
    void rebuild_for_language_when_shown();
    bool pages_wait_for_language() const { return _language_stale; }

    // The Save and Load buttons: a file dialog, then the file.
    void save();
    void load();
    // The file the character was loaded from or last saved to (empty: none yet).
    const QString& file_path() const { return _file_path; }
    // A new character nobody has touched: no file, no unsaved change. Opening a file
    // may fill such a tab instead of opening another.
    bool untouched() const;
    // Loads that file into this tab (the Load button after its dialog). With announce
    // the "Loaded" box follows; a failure shows the "Could not load:" box, or with
    // `error` gives the reason there instead. True when loaded.
    bool load_file(const QString& path, bool announce, QString* error = nullptr);
    // Ctrl+S: saves to the character's own file without a dialog, or shows the Save
    // dialog when it has none. A file loaded with keys a character does not keep is
    // replaced only after a question naming the file and those keys.
    void quick_save();
    // Deletes again what undo() restored last (Ctrl+Y).
    void redo();
    // Fills the tab from a recovery file's content: the record, the file it belongs to
    // and the page shown; the character comes back with its unsaved mark. False (with
    // the reason) when the record is refused; nothing changes then.
    bool restore_record(const nlohmann::ordered_json& record, const QString& file, int page, QString* error);
    TabRecovery* recovery() const { return _recovery; }
    void export_pdf();
    // The sheet preview window of this character (one per tab, made on first use).
    void open_preview();
    void save_mecha();
    void load_mecha();

signals:
    void tab_label_changed(const QString& text);
    // After every full refresh of a built tab.
    void refreshed();
    // A recent file was chosen: the window opens it (in a tab of its own unless
    // this one is untouched). Without a receiver the tab loads it itself.
    void open_file_requested(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LabelledButton {
        FlatButton* button;
        const char* key;
        const char* fallback;
    };

    // The state's change notification: every page shows the new figures, then the
    // status line and the tab label.
    void _refresh();
    // Destroys the page container with its pages (if any) and builds it anew, with the
    // page shown (and, unless this tab defers them, every other page).
    void _build_pages();
    // Destroys the page container with its pages, if any.
    void _drop_pages();
    void _rebuild_nav_labels();
    void _build_nav();
    void _set_tooltips();
    // Writes the record to that path; true when written (the character is then clean).
    bool _save_to(const QString& path);
    void _refresh_status();
    void _update_tab_label();
    void _style_page_buttons();
    // Builds the page of that index into the container; it fills itself from the state.
    CharacterPage* _build_page(int index);

    int _current_page = 0;
    Pages _pages{};
    QWidget* _container = nullptr;
    QVBoxLayout* _layout = nullptr;
    QStackedLayout* _stack = nullptr;
    QLabel* _status_label = nullptr;
    QList<LabelledButton> _file_buttons;
    QList<LabelledButton> _page_buttons;
    bool _pages_built = false;
    bool _defer_hidden_pages = false;
    bool _hidden_pages_scheduled = false;
    bool _language_stale = false;
    QString _file_path;
    // The top-level keys of the loaded file that a save would drop; none once saved.
    QStringList _dropped_keys;
    RecentFilesButton* _recent_button = nullptr;
    TabRecovery* _recovery = nullptr;
    DeletionHistory* _history = nullptr;
    QString _tab_label = QStringLiteral("New Character");
};

}  // namespace zarn
