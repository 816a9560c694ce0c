// The main window's keyboard shortcuts, pressed as a user does: each does what its
// button does (Ctrl+S without a dialog when the character has a file), they show in
// the tooltips, redo of deletions works until a new change, and none of them fires
// inside a modal dialog or takes a key from a text field.

#include "ShellTestSupport.h"

#include "app/Shortcuts.h"
#include "model/CharacterFile.h"
#include "ui/FlatButton.h"

#include <nlohmann/json.hpp>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

using namespace zarn;
using namespace zarn::shell_test;
using Kind = ScriptedDialogs::Kind;

namespace {

// Writes a character whose only set value is its name. A failed write only warns and the path is
// still returned, so the test fails later at the open or the byte checks rather than here.
QString save_character(const QString& path, const std::string& name)
{
    CharacterState state;
    state.char_name.set(name);
    const Status saved = save_character_file(state, std::filesystem::path(path.toStdU16String()));
    if (!saved.ok())
        qWarning("could not write %s", qPrintable(path));
    return path;
}

// An unreadable or missing file gives empty bytes, so contains() checks fail and a comparison with
// the original bytes shows the file was changed or lost.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT

private:
    // Each test slot gets a fresh sandbox, dialog script and main window from init, and loses them
    // in cleanup.
    std::unique_ptr<Sandbox> sandbox;
    // Tests fill its answer lists before pressing a key that opens a dialog, and read back each
    // recorded dialog through calls, last() and of_kind().
    ScriptedDialogs* script = nullptr;
    // A QPointer, so the quit test can see the window has been deleted: it turns null then instead
    // of dangling.
    QPointer<ZARNApp> app;

    // Sends the key to the explicit target, else to the focused widget, else to the main window.
    // Widgets that a shortcut closes, such as a closed tab or the quit window, are deleted later,
    // so posted deferred deletes are flushed before the caller checks.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* target = nullptr)
    {
        QWidget* to =
            target ? target : (QApplication::focusWidget() ? QApplication::focusWidget() : app.data());
        QTest::keyClick(to, key, modifiers);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // QList::value gives nullptr for an index past the end, so a missing tab fails a comparison
    // rather than crashing.
    CharacterTab* tab(int i) { return app->tabs().value(i); }
    // Retyping the active tab's name entry is how these tests make an unsaved change.
    void rename(const QString& name)
    {
        auto* entry = app->active_tab()->findChild<QLineEdit*>(QStringLiteral("name_entry"));
        retype(entry, name);
    }

private slots:
    // The window must be active before any press: the modal-dialog test shows the main window's
    // shortcuts do not act while another window is active.
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        QApplication::setActiveWindow(app);
        QVERIFY(QTest::qWaitForWindowActive(app));
    }

    // Tears down in the reverse order of init: window first, then the dialog hook, then the
    // sandbox.
    void cleanup()
    {
        discard_main_window(app.data());
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void ctrl_n_opens_a_tab_and_ctrl_w_closes_it_with_the_question()
    {
        press(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(app->tabs().size(), 2);
        QCOMPARE(app->active_index(), 1);
        rename(QStringLiteral("Zed"));
        // Answers are used in order: the first Ctrl+W gets No and keeps both tabs, the second gets
        // Yes and closes the renamed tab.
        script->yes_no_answers = {false, true};
        press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(app->tabs().size(), 2);
        QCOMPARE(script->last().text, QStringLiteral("'Zed' has unsaved changes.\nClose without saving?"));
        press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(app->tabs().size(), 1);
        // The last tab stays.
        press(Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(app->tabs().size(), 1);
    }

    void ctrl_tab_and_ctrl_page_keys_go_round_the_tabs_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // A step of 1 means forward and -1 back. Shift+Tab is given both as Tab and as Backtab,
        // since either may arrive.
        QTest::addColumn<int>("step");
        QTest::newRow("ctrl+tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier) << 1;
        QTest::newRow("ctrl+pgdown") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                     << 1;
        QTest::newRow("ctrl+shift+tab")
            << int(Qt::Key_Tab) << (Qt::ControlModifier | Qt::ShiftModifier) << -1;
        QTest::newRow("ctrl+shift+backtab")
            << int(Qt::Key_Backtab) << (Qt::ControlModifier | Qt::ShiftModifier) << -1;
        QTest::newRow("ctrl+pgup") << int(Qt::Key_PageUp) << Qt::KeyboardModifiers(Qt::ControlModifier) << -1;
    }

    void ctrl_tab_and_ctrl_page_keys_go_round_the_tabs()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, step);
        // Two clicks make three tabs with the last, index 2, active.
        click(app, QStringLiteral("btn_new_tab"));
        click(app, QStringLiteral("btn_new_tab"));
        QCOMPARE(app->active_index(), 2);
        QList<int> seen;
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key(key), modifiers);
            seen << app->active_index();
        }
        // From index 2 of three tabs, forward wraps 2→0→1→2 and gives {0,1,2}. Backward goes
        // 2→1→0→2 and gives {1,0,2}.
        QCOMPARE(seen, step > 0 ? (QList<int>{0, 1, 2}) : (QList<int>{1, 0, 2}));
    }

    // An X11 keyboard offers a key press under more than one reading (Qt asks the
    // keyboard map for each); a press that two bindings take is ambiguous and does
    // nothing. Each press below must reach exactly one binding.
    void each_key_press_reaches_one_binding_data()
    {
        // Each row lists the key sequences one physical press may be read as, and the single
        // binding that must take it.
        QTest::addColumn<QList<QKeySequence>>("readings");
        QTest::addColumn<int>("shortcut");
        using K = QKeySequence;
        QTest::newRow("ctrl+shift+tab")
            << QList<K>{K(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), K(Qt::CTRL | Qt::Key_Backtab)}
            << int(Shortcut::PreviousTab);
        QTest::newRow("ctrl+shift+backtab (no keyboard map)")
            << QList<K>{K(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)} << int(Shortcut::PreviousTab);
        QTest::newRow("ctrl+tab") << QList<K>{K(Qt::CTRL | Qt::Key_Tab)} << int(Shortcut::NextTab);
        QTest::newRow("ctrl+shift+s")
            << QList<K>{K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)} << int(Shortcut::SaveAs);
    }

    void each_key_press_reaches_one_binding()
    {
        QFETCH(QList<QKeySequence>, readings);
        QFETCH(int, shortcut);
        QList<int> taken_by;
        // Covers every enum value from NewTab to Redo. A binding may have several keys. A match
        // from two bindings, or from none, leaves taken_by different from the one expected value.
        for (int which = int(Shortcut::NewTab); which <= int(Shortcut::Redo); ++which)
            for (const QKeySequence& key : shortcut_keys(Shortcut(which)))
                if (readings.contains(key))
                    taken_by << which;
        QCOMPARE(taken_by, QList<int>{shortcut});
    }

    void alt_and_a_digit_shows_that_page()
    {
        // Alt+(i+1) shows page index i. Counting down from Alt+6 makes each press move to a new
        // page, ending on page 0. Key_1 + i is valid because Qt's digit key codes are consecutive.
        for (int i = 5; i >= 0; --i) {
            press(Qt::Key(Qt::Key_1 + i), Qt::AltModifier);
            QCOMPARE(app->active_tab()->current_page(), i);
        }
        // Also from a text field, which has no use for Alt and a digit.
        auto* entry = app->active_tab()->findChild<QLineEdit*>(QStringLiteral("name_entry"));
        entry->setFocus();
        press(Qt::Key_3, Qt::AltModifier, entry);
        // Alt+3 shows page index 2. The unchanged default name shows the digit was not typed into
        // the field.
        QCOMPARE(app->active_tab()->current_page(), 2);
        QCOMPARE(entry->text(), QStringLiteral("New Character"));
    }

    void ctrl_s_writes_the_known_file_without_a_dialog()
    {
        const QString path = save_character(sandbox->path(QStringLiteral("Kara.json")), "Kara");
        QVERIFY(app->open_character_file(path));
        rename(QStringLiteral("Kara the Bold"));
        QVERIFY(app->active_tab()->unsaved());
        // Opening a file may itself record a dialog, such as the Loaded message in the Ctrl+O
        // test. Clearing makes the check after Ctrl+S count only what the save asked.
        script->calls.clear();
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(script->calls.isEmpty());
        QVERIFY(!app->active_tab()->unsaved());
        QVERIFY(file_bytes(path).contains("Kara the Bold"));
    }

    // A file with members a character does not keep (they would be dropped) is not
    // replaced by Ctrl+S without a question naming the file and the members.
    void ctrl_s_asks_before_dropping_what_a_character_does_not_keep()
    {
        const QString path = sandbox->path(QStringLiteral("package.json"));
        // Only "version" and "scripts" appear in the expected question, so "name" and "cp_total"
        // are members a character keeps.
        const QByteArray original = R"({"name": "my-web-app", "version": "1.0.0", "cp_total": "30",
            "scripts": {"test": "jest"}})";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        QVERIFY(app->open_character_file(path));
        rename(QStringLiteral("Kara"));
        script->calls.clear();
        // Answering No must leave the file byte for byte as written and the tab still unsaved.
        script->yes_no_answers = {false};
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script->calls.size(), 1);
        QCOMPARE(script->last().kind, Kind::YesNo);
        QCOMPARE(script->last().title, QStringLiteral("Replace file?"));
        // The question names the file in native separators and lists the foreign members in the
        // order they appear in the file.
        QCOMPARE(script->last().text,
            QDir::toNativeSeparators(path)
                + QStringLiteral("\nholds data a character does not keep: \"version\", \"scripts\"\n\n"
                                 "Saving replaces the file without it. Save anyway?"));
        QCOMPARE(file_bytes(path), original);
        QVERIFY(app->active_tab()->unsaved());

        // Yes saves; the file then holds a character only and asks no more.
        script->yes_no_answers = {true};
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!app->active_tab()->unsaved());
        // After Yes the file is rewritten from the character alone, so the next save has nothing
        // to drop and asks no question.
        QVERIFY(!file_bytes(path).contains("version"));
        rename(QStringLiteral("Kara Two"));
        script->calls.clear();
        press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(script->calls.isEmpty());
        QVERIFY(file_bytes(path).contains("Kara Two"));
    }

    void ctrl_s_without_a_file_and_ctrl_shift_s_ask_where()
    {
        const QString first = sandbox->path(QStringLiteral("first.json"));
        rename(QStringLiteral("Ann"));
        script->file_answers.push_back(first);
        press(Qt::Key_S, Qt::ControlModifier);
        // With no file of its own, Ctrl+S opens the save dialog. The chosen path becomes the tab's
        // file and is written at once.
        QCOMPARE(script->of_kind(Kind::SaveFile).size(), 1);
        QCOMPARE(script->of_kind(Kind::SaveFile).front().options.title, QStringLiteral("Save Character"));
        QCOMPARE(app->active_tab()->file_path(), first);
        QVERIFY(file_bytes(first).contains("Ann"));

        // Ctrl+Shift+S asks even now; the answer becomes the character's file.
        const QString second = sandbox->path(QStringLiteral("second.json"));
        script->file_answers.push_back(second);
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(script->of_kind(Kind::SaveFile).size(), 2);
        QCOMPARE(app->active_tab()->file_path(), second);
        // Cancelled: nothing changes.
        press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // file_answers is empty by now, which this test treats as a cancelled dialog, so the tab
        // keeps the second path.
        QCOMPARE(app->active_tab()->file_path(), second);
    }

    void ctrl_s_into_a_folder_that_went_says_why_and_stays_unsaved()
    {
        QDir().mkpath(sandbox->path(QStringLiteral("sub")));
        const QString path = save_character(sandbox->path(QStringLiteral("sub/Kara.json")), "Kara");
        QVERIFY(app->open_character_file(path));
        // The folder is removed after opening, so the save to the known path fails. It must report
        // an error dialog and keep the unsaved mark.
        QVERIFY(QDir(sandbox->path(QStringLiteral("sub"))).removeRecursively());
        rename(QStringLiteral("Kara 2"));
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script->last().kind, Kind::Error);
        QVERIFY(script->last().text.startsWith(QStringLiteral("Could not save:\n")));
        QVERIFY(app->active_tab()->unsaved());
    }

    void ctrl_o_never_replaces_an_unsaved_tab()
    {
        const QString kara = save_character(sandbox->path(QStringLiteral("Kara.json")), "Kara");
        const QString zed = save_character(sandbox->path(QStringLiteral("Zed.json")), "Zed");
        // An untouched new character is filled.
        script->file_answers.push_back(kara);
        press(Qt::Key_O, Qt::ControlModifier);
        // The untouched new tab is filled in place, so there is still one tab.
        QCOMPARE(app->tabs().size(), 1);
        QCOMPARE(tab(0)->state.char_name.get(), std::string("Kara"));
        QCOMPARE(script->of_kind(Kind::OpenFile).front().options.title, QStringLiteral("Load Character"));
        QCOMPARE(script->last().title, QStringLiteral("Loaded"));
        // A tab with unsaved changes is not: a new tab takes the file.
        rename(QStringLiteral("Kara edited"));
        script->file_answers.push_back(zed);
        press(Qt::Key_O, Qt::ControlModifier);
        // Tab 0 holds unsaved changes, so Zed opens in a new tab at index 1, which becomes active.
        QCOMPARE(app->tabs().size(), 2);
        QCOMPARE(tab(0)->state.char_name.get(), std::string("Kara edited"));
        QVERIFY(tab(0)->unsaved());
        QCOMPARE(tab(1)->state.char_name.get(), std::string("Zed"));
        QCOMPARE(app->active_index(), 1);
        // Nor is a saved character with a file of its own.
        script->file_answers.push_back(kara);
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(app->tabs().size(), 2);  // Kara is open already: its tab is shown
        // Kara's path is already open in tab 0. Ctrl+O switches to it instead of opening a second
        // copy.
        QCOMPARE(app->active_index(), 0);
    }

    void ctrl_p_previews_and_ctrl_q_asks_before_quitting()
    {
        press(Qt::Key_P, Qt::ControlModifier);
        // Ctrl+P shows the preview directly, with no dialog through the script.
        QVERIFY(script->calls.isEmpty());
        auto* preview = app->active_tab()->findChild<QWidget*>(QStringLiteral("sheet_preview"));
        QVERIFY(preview && preview->isVisible());
        preview->close();
        // Closing the preview window may leave no window active. Reactivating the main window, and
        // polling until it is active, lets the next presses reach it.
        QApplication::setActiveWindow(app);
        QTRY_VERIFY(app->isActiveWindow());

        rename(QStringLiteral("Kara"));
        // The renamed tab is unsaved, so Ctrl+Q asks. No keeps the window, then Yes quits. The
        // flushed deferred delete leaves the QPointer null.
        script->yes_no_answers.push_back(false);
        press(Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(script->last().kind, Kind::YesNo);
        QVERIFY(script->last().text.endsWith(QStringLiteral("Quit anyway?")));
        QVERIFY(app && app->isVisible());
        script->yes_no_answers.push_back(true);
        press(Qt::Key_Q, Qt::ControlModifier);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(app.isNull());
    }

    void redo_deletes_again_until_a_new_change_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // One row for now. The key comes from the data, so the test body does not hard-code
        // Ctrl+Y.
        QTest::newRow("ctrl+y") << int(Qt::Key_Y) << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void redo_deletes_again_until_a_new_change()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        CharacterTab* t = app->active_tab();
        CharacterState& state = t->state;
        // Two attributes are added straight to the state. Deleting index 1 removes Flight, and
        // mark_clean makes that the saved state.
        for (const char* name : {"Armour", "Flight"}) {
            auto entry = std::make_shared<LevelledEntry>();
            entry->name = name;
            state.attributes->push_back(entry);
        }
        delete_attribute(*t, 1);
        state.mark_clean();
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state.attributes->size(), std::size_t(2));
        // Undoing back to the state that was marked clean reports the tab as saved again.
        QVERIFY(!t->unsaved());
        press(Qt::Key(key), modifiers);
        QCOMPARE(state.attributes->size(), std::size_t(1));
        QVERIFY(t->unsaved());
        // Redo redoes the deletion, so the tab is unsaved again and its label gains the " •"
        // suffix.
        QVERIFY(t->tab_label().endsWith(QStringLiteral(" •")));
        // Undo again, then a new change: redo has nothing left.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state.attributes->size(), std::size_t(2));
        // Any new change, here to body, empties the redo history, so the next redo leaves both
        // attributes.
        state.body.set("3");
        press(Qt::Key(key), modifiers);
        QCOMPARE(state.attributes->size(), std::size_t(2));
    }

    // Pressed in a text field: the field undoes and redoes its own typing too.
    void undo_and_redo_keys_leave_the_text_fields_their_own()
    {
        auto* entry = app->active_tab()->findChild<QLineEdit*>(QStringLiteral("name_entry"));
        retype(entry, QStringLiteral("Kara"));
        // The key goes straight to the entry. The field undoes its own typing instead of a
        // tab-wide undo taking the key.
        press(Qt::Key_Z, Qt::ControlModifier, entry);
        QVERIFY(entry->text() != QStringLiteral("Kara"));
        press(Qt::Key_Y, Qt::ControlModifier, entry);
        QCOMPARE(entry->text(), QStringLiteral("Kara"));
        // Caps Lock gives the same key with no modifier more: still undo.
        QKeyEvent caps(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("Z"));
        // Sent as a raw event so the press carries the upper-case text "Z" along with Ctrl, which
        // keyClick alone would not set.
        QApplication::sendEvent(entry, &caps);
        QVERIFY(entry->text() != QStringLiteral("Kara"));
    }

    // A notes field types a tab on Ctrl+Tab: it keeps the key, the tab stays.
    void a_notes_field_keeps_ctrl_tab()
    {
        // A second tab makes Ctrl+Tab able to switch at all, so staying on it proves the notes
        // field kept the key.
        click(app, QStringLiteral("btn_new_tab"));
        CharacterTab* second = app->active_tab();
        auto* notes = second->findChild<QPlainTextEdit*>(QStringLiteral("notes_char_details"));
        QVERIFY(notes);
        notes->setFocus();
        press(Qt::Key_Tab, Qt::ControlModifier, notes);
        QCOMPARE(app->active_tab(), second);
        // The tab character typed into the notes reaches the character's details value.
        QCOMPARE(second->state.char_details.get(), std::string("\t"));
        // Elsewhere Ctrl+Tab goes to the next tab.
        auto* name = second->findChild<QLineEdit*>(QStringLiteral("name_entry"));
        name->setFocus();
        press(Qt::Key_Tab, Qt::ControlModifier, name);
        // From the name field, Ctrl+Tab on tab index 1 of two wraps to index 0.
        QCOMPARE(app->active_index(), 0);
    }

    void no_shortcut_fires_inside_a_modal_dialog()
    {
        CharacterTab* first = app->active_tab();
        CharacterState& state = first->state;
        // A deletion to undo: Ctrl+Z in the dialog must not bring it back.
        auto entry = std::make_shared<LevelledEntry>();
        // One attribute is added and deleted, so an undo that wrongly fired would make the list
        // non-empty again.
        state.attributes->push_back(entry);
        delete_attribute(*first, 0);
        // The rename leaves the tab unsaved. Ctrl+S, Ctrl+W or Ctrl+Q, had they fired, would each
        // have recorded a dialog in the script.
        rename(QStringLiteral("Kara"));

        // The dialog is a modal child of the main window. The line edit is parented to the dialog
        // and goes with it.
        QDialog dialog(app);
        dialog.setModal(true);
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        const QList<QPair<int, Qt::KeyboardModifiers>> keys = {{Qt::Key_N, Qt::ControlModifier},
            {Qt::Key_O, Qt::ControlModifier}, {Qt::Key_S, Qt::ControlModifier},
            {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier}, {Qt::Key_P, Qt::ControlModifier},
            {Qt::Key_W, Qt::ControlModifier}, {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_PageDown, Qt::ControlModifier}, {Qt::Key_2, Qt::AltModifier},
            {Qt::Key_Q, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
            {Qt::Key_Y, Qt::ControlModifier}};
        for (const auto& [key, modifiers] : keys)
            press(Qt::Key(key), modifiers, field);
        // Each check answers for some of the keys: one tab rules out Ctrl+N and Ctrl+O, page 0
        // rules out Alt+2, the empty list rules out Ctrl+Z, and no calls rules out save, close and
        // quit questions.
        QCOMPARE(app->tabs().size(), 1);
        QCOMPARE(first->current_page(), 0);
        QVERIFY(state.attributes->empty());
        QVERIFY(script->calls.isEmpty());
        QVERIFY(app->isVisible());
        dialog.close();

        // Back in the main window the same keys act.
        QApplication::setActiveWindow(app);
        QVERIFY(QTest::qWaitForWindowActive(app));
        press(Qt::Key_2, Qt::AltModifier, app);
        // With the main window active again, Alt+2 shows page index 1 and Ctrl+N adds a tab.
        QCOMPARE(first->current_page(), 1);
        press(Qt::Key_N, Qt::ControlModifier, app);
        QCOMPARE(app->tabs().size(), 2);
    }

    void the_buttons_show_their_keys()
    {
        const QString save = shortcut_text(Shortcut::Save);
        // shortcut_text gives the platform's native spelling of the key, the same as
        // QKeySequence's NativeText.
        QCOMPARE(save, QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText));
        // A missing widget yields a readable "<no name>" string, so the comparison fails with a
        // message instead of dereferencing null.
        auto tip = [&](QWidget* root, const QString& name) {
            auto* w = root->findChild<QWidget*>(name);
            return w ? w->toolTip() : QStringLiteral("<no %1>").arg(name);
        };
        QCOMPARE(
            tip(app, QStringLiteral("btn_new_tab")), QStringLiteral("Open a new character tab (Ctrl+N)"));
        QCOMPARE(tip(app, QStringLiteral("btn_save")),
            QStringLiteral(
                "Save to a chosen file (Ctrl+Shift+S)\nCtrl+S saves again to the character's own file"));
        QCOMPARE(tip(app, QStringLiteral("btn_load")),
            QStringLiteral("Load a character into this tab; Ctrl+O opens one in a new tab"));
        QCOMPARE(
            tip(app, QStringLiteral("btn_pdf")), QStringLiteral("Export the character sheet as a PDF file"));
        QCOMPARE(tip(app, QStringLiteral("btn_print")),
            QStringLiteral("See the character sheet as it prints, and print it (Ctrl+P)"));
        // Page buttons 0 to 5 name Alt+1 to Alt+6, one more than their index.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(tip(app, QStringLiteral("page_button_%1").arg(i)),
                QStringLiteral("Show this page (Alt+%1)").arg(i + 1));
        click(app, QStringLiteral("btn_new_tab"));
        // Checked after a second tab is opened. The first tab's close button names Ctrl+W.
        QCOMPARE(tip(app, QStringLiteral("tab_close_0")), QStringLiteral("Close this tab (Ctrl+W)"));

        // In the language in force.
        QVERIFY(app->switch_language("fra"));
        QCOMPARE(tip(app->active_tab(), QStringLiteral("btn_print")),
            QStringLiteral("Voir la fiche de personnage telle qu'elle s'imprime, et l'imprimer (Ctrl+P)"));
    }
};

// QTEST_MAIN creates the application and runs every private slot, with init before and cleanup
// after each. The moc include is needed because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
