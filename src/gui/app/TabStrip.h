#pragma once
// The main window's horizontally scrolling bar of tab buttons: one label button per
// open character (and a close mark when more than one is open), two arrows that
// scroll it by 60 pixels, and the active tab kept in view.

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

    int offset() const;  // canvas coordinate at the canvas's left edge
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

    FlatButton* _left = nullptr;
    FlatButton* _right = nullptr;
    QScrollArea* _canvas = nullptr;
    QFrame* _content = nullptr;
    QHBoxLayout* _content_layout = nullptr;
    QList<QFrame*> _frames;
    int _active_idx = -1;
};

}  // namespace zarn
