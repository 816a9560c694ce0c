#pragma once
// The editor of one open character: owns the character state, builds the six pages,
// shows one of them below the navigation bar (file buttons, CP status line, page
// buttons), and is the state's change notification (_update_all). It also saves and
// loads the character, saves and imports mecha, and undoes deletions.
//
// Pages are built on first need: the page shown at once, any page when it is shown
// or asked for with page(). A tab made to defer its hidden pages builds them right
// after its window's first exposure (when the first picture is painted), so that
// start-up pays for one page before the window appears; otherwise all six are built
// with the tab. Whatever is done to "all pages"
// (refresh, rebuilding their contents) is done to the pages built so far: a page
// built later is built from the state as it is then.

#include "app/RedoHistory.h"
#include "pages/PageSet.h"
#include "model/Subscription.h"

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
class FlatButton;
class RecentFilesButton;
class TabRecovery;
class ZARNApp;

class CharacterTab : public QFrame {
    Q_OBJECT
public:
    CharacterTab(QWidget* parent, ZARNApp* app, bool defer_hidden_pages = false);
    ~CharacterTab() override;

private:
    std::unique_ptr<CharacterState> _state_owner;

public:
    ZARNApp* app;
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

    void _update_all();
    void _show_page(int index);
    void undo();
    // Destroys the page container with its pages (if any) and builds it anew, with the
    // page shown (and, unless this tab defers them, every other page).
    void _build_pages();
    // Destroys the page container with its pages, if any.
    void _drop_pages();
    void _rebuild_nav_labels();
    // The language switch of one tab: rebuilds the pages in the language now in
    // force and reloads the character into them, keeping the page shown, the pages'
    // scroll places and the unsaved mark.
    void rebuild_for_language();
    // The language switch of a tab that is not shown: its navigation bar and status
    // line change at once, its pages when the tab is next shown.
    void rebuild_for_language_when_shown();
    bool pages_wait_for_language() const { return _language_stale; }

    void _save();
    void _load();
    // The file the character was loaded from or last saved to (empty: none yet).
    const QString& file_path() const { return _file_path; }
    // A new character nobody has touched: no file, no unsaved change. Opening a file
    // may fill such a tab instead of opening another.
    bool untouched() const;
    // Loads that file into this tab (the Load button after its dialog). With announce
    // the "Loaded" box follows; a failure shows the "Could not load:" box. True when
    // loaded.
    bool load_file(const QString& path, bool announce);
    // Ctrl+S: saves to the character's own file without a dialog, or shows the Save
    // dialog when it has none. A file loaded with keys a character does not keep is
    // replaced only after a question naming the file and those keys.
    void quick_save();
    // Redoes what undo() restored last (deletes it again).
    void redo();
    // Fills the tab from a recovery file's content: the record, the file it belongs to
    // and the page shown; the character comes back with its unsaved mark. False (with
    // the reason) when the record is refused; nothing changes then.
    bool restore_record(const nlohmann::ordered_json& record, const QString& file, int page, QString* error);
    TabRecovery* recovery() const { return _recovery; }
    void _export_pdf();
    void _save_mecha();
    void _load_mecha();

signals:
    void tab_label_changed(const QString& text);
    // After every full refresh (_update_all) of a built tab.
    void refreshed();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LabelledButton {
        FlatButton* button;
        const char* key;
        const char* fallback;
    };

    void _build_nav();
    void _set_tooltips();
    // Writes the record to that path; true when written (the character is then clean).
    bool _save_to(const QString& path);
    void _refresh_status();
    void _update_tab_label();
    void _on_attr_formula_change();
    void _style_page_buttons();
    // After the state was refilled: the list pages, the Skills page and the Mecha
    // page rebuild their contents from it.
    void _rebuild_page_contents();
    // Builds the page of that index into the container and fills it from the state.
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
    RedoHistory _redo;
    // While undo or redo runs, its own refresh is no new change.
    bool _undoing = false;
    void _after_undo_or_redo();
    QString _tab_label = QStringLiteral("New Character");
    Subscription _formula_watch;
};

}  // namespace zarn
