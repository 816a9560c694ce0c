#pragma once
// The main window's horizontally scrolling bar of tab buttons: one label button per
// open character (and a close mark when more than one is open), two arrows that
// scroll it by 60 pixels, and the active tab kept in view.
//
// The bar reads in the layout direction: in a right-to-left language the first tab
// stands at the right and the bar scrolls from there. Positions along the bar are
// therefore counted from its start (the left edge, or the right edge when mirrored).
// Every button is a Tab stop, in the bar's reading order; a tab button that gets
// the keyboard focus is brought into view.

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QScrollArea;

namespace zarn {

class CharacterTab;
class FlatButton;

class TabStrip : public QFrame {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent);

    // Destroys the buttons and makes them anew for the tabs in order; the label
    // buttons follow their tab's label live. Schedules bringing the active one into view.
    void _rebuild_tab_buttons(const QList<CharacterTab*>& tabs, int active_idx);
    void _scroll_tabs(int pixels);
    void _update_scroll_arrows();
    void _scroll_active_tab_into_view();

    int offset() const;  // how far the view is scrolled from the bar's start
    int content_width() const;  // the width the frame of tab buttons asks for
    int canvas_width() const;
    FlatButton* left_arrow() const { return _left; }
    FlatButton* right_arrow() const { return _right; }

signals:
    void tab_clicked(int index);
    void close_clicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish_layout() const;
    void move_view_to(int offset);
    // Scrolls the least needed for the tab of that index to be wholly shown.
    void bring_tab_into_view(int index);
    void _set_arrow_texts();

    FlatButton* _left = nullptr;
    FlatButton* _right = nullptr;
    QScrollArea* _canvas = nullptr;
    QFrame* _content = nullptr;
    QHBoxLayout* _content_layout = nullptr;
    QList<QFrame*> _frames;
    int _active_idx = -1;
};

}  // namespace zarn
