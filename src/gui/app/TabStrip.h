#pragma once
// The main window's bar of character tabs: a QTabBar with one tab per open character
// (its label follows the character's name and unsaved mark live), a close mark on
// every tab while more than one is open, and the bar's own scroll buttons when the
// tabs do not fit, one at each end.
//
// It is drawn in the theme's flat look: the active tab NAV_ACT with white text, the
// others NAV_INACT with TEXT_DIM text, Georgia 9 bold, on CARD, a pixel apart; a label
// longer than MAX_LABEL_WIDTH is cut with "…" (its tooltip holds it whole). The bar
// reads in the layout direction: in a right-to-left language the first tab stands at
// the right.
//
// The bar is one Tab stop (the arrow keys move between the tabs, which switches
// them), followed by the close marks in the bar's order. Screen readers see a page
// tab list with a page tab per character.

#include <QList>
#include <QPointer>
#include <QTabBar>

class QAbstractButton;
class QToolButton;

namespace zarn {

class CharacterTab;

class TabStrip : public QTabBar {
    Q_OBJECT
public:
    static constexpr int STRIP_HEIGHT = 36;
    static constexpr int MAX_LABEL_WIDTH = 240;

    explicit TabStrip(QWidget* parent);

    // Makes the bar show these tabs in this order with the active one current: tabs
    // no longer in the list go, new ones are added at the end, the others keep their
    // place. Work grows with the number of tabs; call once after adding many.
    void sync(const QList<CharacterTab*>& tabs, int active_idx);

    // The label of the tab at that index as the character has it (no "&" escaping).
    QString label(int index) const;
    // The close mark of the tab at that index (none while only one tab is open).
    QAbstractButton* close_button(int index) const;
    // The scroll button towards the first tab (towards_start) or the last one.
    QToolButton* scroll_button(bool towards_start) const;
    // Whether the tab at that index is wholly shown between the scroll buttons.
    bool tab_in_view(int index) const;

    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;

signals:
    // The user chose the tab at that index (click, or the arrow keys).
    void tab_clicked(int index);
    void close_clicked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The bar's focus is on its current tab, which comes into view.
    void focusInEvent(QFocusEvent* event) override;
    void tabLayoutChange() override;

private:
    void _set_label(int index, const QString& text);
    void _update_close_buttons();
    void _drop_close_button(int index, QWidget* close);
    // The part of the bar the tabs are shown in (between the scroll buttons).
    QRect _tab_area() const;
    // Scrolls the least needed for the current tab to be wholly shown.
    void _bring_current_into_view();

    QList<QPointer<CharacterTab>> _shown;
    bool _syncing = false;
    bool _bringing = false;
};

}  // namespace zarn
