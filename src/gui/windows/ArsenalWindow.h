#pragma once
// The arsenal: a weapon library in a window of its own, independent of any
// character. Its weapons are edited in place in the weapon list editor's pooled
// rows (priced under the "Default" attribute formula), saved to and loaded from
// arsenal files on the user's command only, and copied into the active character's
// weapons as new, independent entries. There is at most one window; closing it only
// hides it, and its list lives until the program ends. A status text in the top bar
// reports each action and clears itself 4 s later unless another one replaced it.
// The add form, the list heading and the rows scroll together in one region, with
// one scroll bar. The window opens beside the main window, or centred on it.
// The window opens with the starter arsenal that the installation placed in the
// arsenal folder, when there is one. A weapon added from the form or by "+ New
// Weapon" is scrolled into view with the focus in its name field.

#include "model/EntryList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zarn {

class FlatButton;
class ScrollRegion;
class MainWindowLink;

namespace editors {
class WeaponList;
}

class ArsenalWindow : public QWidget {
    Q_OBJECT
public:
    explicit ArsenalWindow(MainWindowLink* main_window);

    static constexpr int STATUS_CLEAR_MS = 4000;
    // The gap between the main window and the arsenal opened beside it.
    static constexpr int BESIDE_GAP = 8;

    const WeaponEntriesPtr& arsenal() const { return _arsenal; }
    // The status line's text ("Added …", "Saved …"); empty a while after each.
    QString status() const;

    void _refresh_title();
    void _quick_add();
    void _copy_to_char(std::size_t idx);
    void _save();
    void _load();
    // Loads an arsenal file in place of the list, as Load does after its dialog;
    // false (after the error box) when the file cannot be used.
    bool load_file(const QString& path);
    void _set_status(const QString& text);
    // Places the window beside the main window (right of it, else left of it) when it
    // fits there on the main window's screen, otherwise centred on the main window.
    void place_beside(const QWidget& main_window);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build();
    void _open_starter();
    // Scrolls the row of the weapon at that position into view and focuses its name.
    void _focus_weapon(std::size_t index);
    QString _default_name() const;
    void _after_change();
    // The scrolled content as high as the view, or as its form and rows need.
    void _fit_body();
    // The rows' region as high as all its rows.
    void _fit_rows();

    MainWindowLink* _main_window;
    WeaponEntriesPtr _arsenal = std::make_shared<EntryList<WeaponEntry>>();

    QLabel* _title = nullptr;
    FlatButton* _save_btn = nullptr;
    FlatButton* _load_btn = nullptr;
    QLabel* _status_label = nullptr;
    ScrollRegion* _region = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _body_layout = nullptr;
    editors::WeaponList* _list = nullptr;
    QPointer<ScrollRegion> _rows_region;
    QLabel* _empty = nullptr;
};

}  // namespace zarn
