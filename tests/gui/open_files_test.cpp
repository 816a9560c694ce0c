// Opening characters from anywhere (the command line, a drop on the window, the
// Recent drop-down; a file open already shows its tab), the recent files in the
// preferences, and the window's size, place and state kept between runs.

#include "ShellTestSupport.h"

#include "app/ProgramStart.h"
#include "app/RecentFilesButton.h"
#include "app/WindowState.h"
#include "model/CharacterFile.h"
#include "startup/Prefs.h"
#include "startup/RecentFiles.h"
#include "ui/ColourScheme.h"

#include <nlohmann/json.hpp>

#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QUrl>

#include <unistd.h>

using namespace zarn;
using namespace zarn::shell_test;
using Kind = ScriptedDialogs::Kind;

namespace {

// Joins the tab names in tab order with commas and adds "*" to each unsaved tab, so an edited
// "Ann" tab followed by a loaded "Kara" gives "Ann*,Kara"; with no tabs the result is an empty
// string.
std::string names_of(const ZARNApp* app)
{
    std::string out;
    for (const CharacterTab* tab : app->tabs())
        out += (out.empty() ? "" : ",") + tab->state.char_name.get() + (tab->unsaved() ? "*" : "");
    return out;
}

// Turns Qt paths into the byte strings that QFile::encodeName gives and keeps their order, which
// is the form recent_files() is compared against here.
std::vector<std::string> std_paths(const QStringList& paths)
{
    std::vector<std::string> out;
    for (const QString& p : paths)
        out.push_back(QFile::encodeName(p).toStdString());
    return out;
}

}  // namespace

// Each test slot gets a fresh sandbox, the scripted dialogs and a new shown main window from init,
// and cleanup takes them down again in that order after the slot.
class OpenFilesTest : public QObject {
    Q_OBJECT

private:
    // Reset only after the window is discarded and the dialog hook is unset, so the folders
    // outlive everything that writes into them.
    std::unique_ptr<Sandbox> sandbox;
    // Set in init; tests read the dialogs that were asked for and push answers, such as a file
    // path, for the next dialog.
    ScriptedDialogs* script = nullptr;
    // A guarded pointer that becomes null when the window is deleted, as after close and
    // DeferredDelete in the_window_comes_back_as_it_was_left, which then stores the reopened
    // window here.
    QPointer<ZARNApp> app;

    // Writes a minimal character file named after the character and returns its path; a failed
    // save only warns, so the calling test fails later at its own checks.
    QString character(const QString& name)
    {
        const QString path = sandbox->path(name + QStringLiteral(".json"));
        CharacterState state;
        state.char_name.set(name.toStdString());
        if (!save_character_file(state, std::filesystem::path(path.toStdU16String())).ok())
            qWarning("could not write %s", qPrintable(path));
        return path;
    }
    // Uses the name exactly as given, with no extension added, and writes text that is not valid
    // JSON so that loading it fails; the path is returned even if the file could not be created.
    QString broken(const QString& name)
    {
        const QString path = sandbox->path(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("{ not json");
        return path;
    }
    // Sends an accepted drag-enter and then a drop at the widget's centre; the mime data lives on
    // the stack, so the events are sent at once rather than posted.
    void drop(QWidget* on, const QStringList& paths)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        const QPoint at = on->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &dropped);
        QVERIFY(dropped.isAccepted());
        // The files are opened once the drop is over, on the next pass of the loop.
        QApplication::processEvents();
    }

private slots:
    // The language is set before the window is built so that labels and dialog texts match the
    // English strings below; waiting for exposure lets geometry and grabbing work.
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app));
    }

    void cleanup()
    {
        discard_main_window(app.data());
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void files_from_the_command_line_open_each_in_a_tab()
    {
        const QString kara = character(QStringLiteral("Kara"));
        const QString hard_link = sandbox->path(QStringLiteral("also_kara.json"));
        // A hard link is a second name for the same file, so a duplicate must be found by file
        // identity, not by path text.
        QVERIFY(::link(QFile::encodeName(kara).constData(), QFile::encodeName(hard_link).constData()) == 0);
        // Six entries: Kara, a broken file, a missing one, Zed, Kara's hard link and Kara again;
        // only Kara and Zed should give tabs.
        const QStringList files{kara, broken(QStringLiteral("bad.json")),
            sandbox->path(QStringLiteral("missing.json")), character(QStringLiteral("Zed")), hard_link, kara};
        after_window_shown(*app, files);
        // The untouched first tab took the first file; a file open already (also
        // through a hard link) is not opened twice; the two that fail are listed in
        // one Load error box at the end and leave no tab.
        QCOMPARE(names_of(app), std::string("Kara,Zed"));
        // Opening the list leaves the first tab active, not the last one opened.
        QCOMPARE(app->active_index(), 0);
        const auto errors = script->of_kind(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].title, QStringLiteral("Error"));
        QVERIFY(errors[0].text.startsWith(QStringLiteral("Could not load:\n")));
        QVERIFY(errors[0].text.contains(QStringLiteral("bad.json")));
        QVERIFY(errors[0].text.contains(QStringLiteral("missing.json")));
        QVERIFY(script->of_kind(Kind::Info).isEmpty());
        // files[3] is Zed's path, which belongs to the second tab.
        QCOMPARE(app->tabs()[1]->file_path(), files[3]);
        // Opened one at a time, a hard link shows the tab too.
        QVERIFY(app->open_character_file(hard_link));
        QCOMPARE(app->tabs().size(), 2);
        QCOMPARE(app->active_index(), 0);
    }

    void a_file_dropped_on_the_window_opens_in_a_new_tab()
    {
        auto* name = app->active_tab()->findChild<QLineEdit*>(QStringLiteral("name_entry"));
        // Retyping makes the first tab unsaved, so a dropped file cannot replace it and must go to
        // a new tab.
        retype(name, QStringLiteral("Ann"));
        const QString kara = character(QStringLiteral("Kara"));
        // Dropped on a text field too: the window takes the file, the field no text.
        drop(name, {kara});
        QTRY_COMPARE(names_of(app), std::string("Ann*,Kara"));
        QCOMPARE(name->text(), QStringLiteral("Ann"));
        QCOMPARE(app->active_index(), 1);
        // Dropped again (a link to it too): its tab is shown, nothing opens twice.
        click_tab(app, 0);
        const QString link = sandbox->path(QStringLiteral("link.json"));
        // A symbolic link on Unix, unlike the hard link in the command-line test.
        QVERIFY(QFile::link(kara, link));
        drop(app, {link, kara});
        QCOMPARE(app->tabs().size(), 2);
        QTRY_COMPARE(app->active_index(), 1);
        // Something other than local files is not taken.
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(app->findChild<QWidget*>(QStringLiteral("top_bar")), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void loading_and_saving_keep_the_last_ten_in_the_preferences()
    {
        // A setting unrelated to recent files, checked at the end to survive the rewrite of the
        // list.
        save_pref("scheme", "Dark Navy");
        QStringList opened;
        // Eleven loads, each prepended, so opened runs newest first; removing the last entry (C0)
        // leaves the ten that the preferences must hold.
        for (int i = 0; i < 11; ++i) {
            opened.prepend(character(QStringLiteral("C%1").arg(i)));
            QVERIFY(app->active_tab()->load_file(opened.front(), false));
        }
        opened.removeLast();
        QVERIFY(recent_files() == std_paths(opened));
        const QString saved = sandbox->path(QStringLiteral("saved.json"));
        // Queued as the answer to the file dialog that the save button shows.
        script->file_answers.push_back(saved);
        click(app->active_tab(), QStringLiteral("btn_save"));
        // The saved path becomes the newest entry while the list stays at its limit, so C1 falls
        // off the end.
        QCOMPARE(recent_files().front(), QFile::encodeName(saved).toStdString());
        QCOMPARE(recent_files().size(), RECENT_LIMIT);
        QVERIFY(_load_prefs()["scheme"] == nlohmann::ordered_json("Dark Navy"));

        // The button's tooltip lists the full paths.
        auto* button = app->active_tab()->findChild<RecentFilesButton*>(QStringLiteral("btn_recent"));
        QVERIFY(button);
        // A ToolTip help event makes the button build its tooltip from the current list before the
        // text is read.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        QVERIFY(
            button->toolTip().startsWith(QStringLiteral("Recently loaded or saved characters:\n") + saved));
        // One newline after the heading and nine between the ten paths make ten.
        QCOMPARE(button->toolTip().count(QLatin1Char('\n')), 10);
    }

    void the_recent_drop_down_opens_and_dims_what_is_gone()
    {
        const QString kara = character(QStringLiteral("Kara"));
        const QString zed = character(QStringLiteral("Zed"));
        const QString gone = character(QStringLiteral("Gone"));
        // Remembered in the order gone, zed, kara, so the newest-first menu reads Kara, Zed, Gone.
        for (const QString& p : {gone, zed, kara})
            remember_recent_file(QFile::encodeName(p).toStdString());
        QVERIFY(QFile::remove(gone));
        // Gives the first tab unsaved changes, so a file chosen from the menu must open in a new
        // tab.
        app->active_tab()->state.char_name.set("Ann");  // unsaved: not to be replaced

        click(app->active_tab(), QStringLiteral("btn_recent"));
        auto* button = app->active_tab()->findChild<RecentFilesButton*>(QStringLiteral("btn_recent"));
        RecentMenu* menu = button->menu();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 3);
        // An entry shows only the file name; its tooltip carries the full path.
        QCOMPARE(actions[0]->text(), QStringLiteral("Kara.json"));
        QCOMPARE(actions[0]->toolTip(), kara);
        QVERIFY(!menu->dimmed(actions[0]));
        QVERIFY(menu->dimmed(actions[2]));
        menu->close();

        // Zed opens in a new tab beside Ann, and a "Loaded" box is the last dialog shown.
        actions[1]->trigger();
        QCOMPARE(names_of(app), std::string("Ann*,Zed"));
        QCOMPARE(script->last().title, QStringLiteral("Loaded"));

        // Gone's entry shows an Info box, opens no tab and drops Gone from the list, leaving Zed
        // and Kara.
        actions[2]->trigger();
        QCOMPARE(script->last().kind, Kind::Info);
        QCOMPARE(script->last().title, QStringLiteral("File not found"));
        QCOMPARE(script->last().text,
            QStringLiteral("The file no longer exists:\n%1\n\nIt was removed from the recent files.")
                .arg(gone));
        QCOMPARE(app->tabs().size(), 2);
        QVERIFY(recent_files() == std_paths({zed, kara}));
    }

    void a_dimmed_entry_is_drawn_in_the_dim_colour()
    {
        // This path is never created, so its entry is dimmed.
        const QString gone = sandbox->path(QStringLiteral("gone.json"));
        remember_recent_file(QFile::encodeName(gone).toStdString());
        click(app->active_tab(), QStringLiteral("btn_recent"));
        auto* button = app->active_tab()->findChild<RecentFilesButton*>(QStringLiteral("btn_recent"));
        QVERIFY(button->menu()->isVisible());
        // The open menu is rendered to an image, and the test passes if any pixel has exactly the
        // scheme's TEXT_DIM colour; both loops stop at the first match.
        const QImage shot = button->menu()->grab().toImage();
        bool dim = false;
        const QColor wanted(colours().TEXT_DIM);
        for (int y = 0; y < shot.height() && !dim; ++y)
            for (int x = 0; x < shot.width() && !dim; ++x)
                dim = shot.pixelColor(x, y) == wanted;
        QVERIFY(dim);
        button->menu()->close();
    }

    void the_window_comes_back_as_it_was_left()
    {
        // The geometry is set before closing so that closing stores it under WINDOW_PREF_KEY.
        app->setGeometry(40, 50, 1150, 700);
        QVERIFY(app->close());
        // Delivers the pending deferred deletes so that the closed window is destroyed and app
        // turns null before the window is reopened.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const nlohmann::ordered_json kept = _load_prefs()[WINDOW_PREF_KEY];
        QVERIFY(kept["width"] == nlohmann::ordered_json(1150));
        QVERIFY(kept["maximized"] == nlohmann::ordered_json(false));

        const ProgramStart started = open_main_window([](const std::string&) { return false; });
        set_langs({});
        app = started.window;
        QVERIFY(app);
        // As large as it was, or as the (small, offscreen) screen and the window's
        // minimum allow.
        const QSize size = QSize(1150, 700)
                               .boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size())
                               .expandedTo(app->minimumSize());
        // The position is kept as it was; only the size is clamped. For example, with an available
        // area of 1024x700 the expected size would be 1024x700, unless the window's minimum is
        // larger.
        QCOMPARE(app->geometry(), QRect(QPoint(40, 50), size));
    }

    // Columns: the stored state as JSON, whether the window must end up centred, and whether it
    // must be maximised. x 9000 and y -2000 lie off screen, "malformed" gives x as a string, and
    // "huge" asks for far more than any screen.
    void a_window_off_every_screen_opens_centred_on_the_primary_one_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("on screen") << R"({"x": 10, "y": 20, "width": 1100, "height": 650})" << false << false;
        QTest::newRow("far right") << R"({"x": 9000, "y": 20, "width": 1100, "height": 650})" << true
                                   << false;
        QTest::newRow("above") << R"({"x": 10, "y": -2000, "width": 1100, "height": 650})" << true << false;
        QTest::newRow("maximized") << R"({"x": 10, "y": 20, "width": 1100, "height": 650, "maximized": true})"
                                   << false << true;
        QTest::newRow("malformed") << R"({"x": "10", "y": 20, "width": 1100, "height": 650})" << false
                                   << false;
        QTest::newRow("huge") << R"({"x": 10, "y": 20, "width": 100000, "height": 100000})" << false << false;
    }

    void a_window_off_every_screen_opens_centred_on_the_primary_one()
    {
        QFETCH(QString, state);
        QFETCH(bool, centred);
        QFETCH(bool, maximized);
        // A known minimum size and starting geometry, so that a refused state shows up as the
        // geometry left unchanged.
        QWidget window;
        window.setMinimumSize(300, 200);
        window.setGeometry(100, 100, 400, 300);
        restore_window_state(window, nlohmann::ordered_json::parse(state.toStdString()));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        if (centred) {
            QCOMPARE(window.geometry().center(), area.center());
            QVERIFY(area.contains(window.geometry()));
        } else if (state.contains(QLatin1String("\"10\""))) {
            QCOMPARE(window.geometry(), QRect(100, 100, 400, 300));
        } else {
            // The position is kept, while a huge size is still cut down to the screen.
            QCOMPARE(window.geometry().topLeft(), QPoint(10, 20));
        }
        QCOMPARE(window.windowState().testFlag(Qt::WindowMaximized), maximized);
        // Never larger than the screen (a crafted size would take gigabytes).
        QVERIFY(window.width() <= area.width() && window.height() <= area.height());
    }
};

QTEST_MAIN(OpenFilesTest)
#include "open_files_test.moc"
