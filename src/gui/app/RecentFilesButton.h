#pragma once
// The "Recent" drop-down beside Load: the character files last loaded or saved
// (newest first, from the preferences), each by its file name with its full path in
// its tooltip; the button's own tooltip lists the full paths. A file that no longer
// exists is shown dimmed; choosing it removes it from the list and says so. Choosing
// any other hands its path to the opener.

#include "ui/FlatButton.h"

#include <QMenu>
#include <QSet>

#include <functional>

class QAction;

namespace zarn {

// A menu whose chosen actions can be drawn dimmed.
class RecentMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentMenu(QWidget* parent);
    void set_dimmed(QAction* action) { _dimmed.insert(action); }
    bool dimmed(const QAction* action) const { return _dimmed.contains(action); }

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    QSet<const QAction*> _dimmed;
};

class RecentFilesButton : public FlatButton {
    Q_OBJECT
public:
    using Opener = std::function<void(const QString& path)>;
    RecentFilesButton(QWidget* parent, Opener open);

    // Sets the button's text from the language in force.
    void retext();
    // Builds the menu from the list as it is now and shows it below the button.
    void show_menu();
    RecentMenu* menu() const { return _menu; }

protected:
    bool event(QEvent* event) override;

private:
    void choose(const QString& path);

    Opener _open;
    RecentMenu* _menu = nullptr;
};

}  // namespace zarn
