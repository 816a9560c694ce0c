/*
 * Implements the Recent drop-down. RecentMenu draws any action flagged with set_dimmed in the dim
 * text colour and italic. RecentFilesButton builds a fresh menu from recent_files() on every click
 * and sends a chosen entry to choose(), which either forgets a file that has gone or calls the
 * opener. The button's own tooltip is likewise rebuilt from the current list each time Qt asks for
 * one.
 */
#include "app/RecentFilesButton.h"

#include "startup/RecentFiles.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/ColourScheme.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QStyleOptionMenuItem>
#include <QToolTip>

namespace zarn {

RecentMenu::RecentMenu(QWidget* parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("recent_menu"));
    setToolTipsVisible(true);
}

void RecentMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    // Unflagged actions keep the menu's normal palette and font.
    if (!dimmed(action))
        return;
    const QColor dim(look::colour(look::Role::TEXT_DIM));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        option->palette.setColor(role, dim);
    option->font.setItalic(true);
}

RecentFilesButton::RecentFilesButton(QWidget* parent, Opener open)
    : FlatButton(parent, QString(),
        FlatButtonColours{QColor(zarn::colours().CARD), QColor(Qt::white), QColor(zarn::colours().ACCENT2),
            QColor(Qt::black)},
        look::georgia(8), QMargins(8, 3, 8, 3)),
      _open(std::move(open))
{
    setObjectName(QStringLiteral("btn_recent"));
    retext();
    connect(this, &QAbstractButton::clicked, this, &RecentFilesButton::show_menu);
}

void RecentFilesButton::retext()
{
    setText(look::tq("btn_recent", "Recent ▾"));
}

void RecentFilesButton::show_menu()
{
    // Replaces the menu of the previous click; on the first click _menu is nullptr and the delete
    // does nothing.
    delete _menu;
    _menu = new RecentMenu(this);
    const std::vector<std::string> files = recent_files();
    if (files.empty()) {
        QAction* none = _menu->addAction(look::tq("label_recent_none", "No recent characters"));
        none->setEnabled(false);
    }
    for (const std::string& file : files) {
        // The list holds paths in the file system's encoding; decodeName turns one into a QString
        // here, and encodeName in choose() turns it back for forget_recent_file.
        const QString path = QFile::decodeName(QByteArray::fromStdString(file));
        QAction* action = _menu->addAction(QFileInfo(path).fileName());
        action->setToolTip(path);
        action->setData(path);
        // A dimmed entry stays enabled and connected, so choosing it can still remove it from the
        // list.
        if (!QFileInfo(path).isFile())
            _menu->set_dimmed(action);
        connect(action, &QAction::triggered, this, [this, path] { choose(path); });
    }
    // Opens at the button's bottom-left corner, mapped to screen coordinates.
    _menu->popup(mapToGlobal(QPoint(0, height())));
}

void RecentFilesButton::choose(const QString& path)
{
    // Checked again when chosen, since the file may have gone after the menu was built.
    if (!QFileInfo(path).isFile()) {
        forget_recent_file(QFile::encodeName(path).toStdString());
        dialogs().info(window(), look::tq("title_recent_missing", "File not found"),
            look::tq("msg_recent_missing",
                "The file no longer exists:\n{path}\n\nIt was removed from the recent files.")
                .replace(QLatin1String("{path}"), path));
        return;
    }
    _open(path);
}

bool RecentFilesButton::event(QEvent* event)
{
    // The tooltip is made when it is asked for, from the list as it is then.
    if (event->type() == QEvent::ToolTip) {
        QString tip = look::tq("tip_recent", "Recently loaded or saved characters:");
        const std::vector<std::string> files = recent_files();
        // With an empty list the heading is replaced by this text, not followed by it.
        if (files.empty())
            tip = look::tq("label_recent_none", "No recent characters");
        for (const std::string& file : files)
            tip += QLatin1Char('\n') + QFile::decodeName(QByteArray::fromStdString(file));
        setToolTip(tip);
    }
    return FlatButton::event(event);
}

}  // namespace zarn
