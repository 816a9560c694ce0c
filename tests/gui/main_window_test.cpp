// The main window driven like a player: tabs and their buttons, the scrolling tab
// bar, closing tabs and quitting with unsaved characters, Ctrl+Z, and the language
// switch of all open characters.

#include "ShellTestSupport.h"

#include "app/ProgramStart.h"
#include "app/TabStrip.h"
#include "startup/Prefs.h"
#include "ui/FlatButton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QKeyEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace zarn;
using namespace zarn::shell_test;

// Qt Test runs each private slot as a test, calling init before and cleanup after every one (and
// every data row), so each test starts from a fresh sandbox, English rules, fresh scripted dialogs
// and a newly shown main window with one tab.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Owned by the test and rebuilt in init; cleanup resets it only after the window is deleted,
    // so the window never outlives the folders it was working in.
    std::unique_ptr<Sandbox> sandbox;
    // Dialogs are answered from queues, not by a person: a test pushes into yes_no_answers or
    // file_answers before the action that asks, then reads calls, last() or of_kind() to see which
    // boxes were shown and with what title and text.
    ScriptedDialogs* script = nullptr;
    // A QPointer turns null once the window is destroyed, which lets quitting tests check
    // app.isNull() and lets cleanup skip a window that is already gone.
    QPointer<ZARNApp> app;

    // The label as the tab strip draws it, including the " •" that marks unsaved changes.
    QString tab_text(int i) { return app->tab_strip()->label(i); }
    // A tab has a close button only while more than one tab is open, as the first test checks.
    bool has_close(int i) { return app->tab_strip()->close_button(i) != nullptr; }
    // Runs what is posted (layouts, deferred deletions); whatever waits for a timer
    // is waited for by the QTRY_ check after it.
    void settle()
    {
        QApplication::sendPostedEvents();
        // The second call names the deferred-delete event type, so objects handed to deleteLater
        // are really gone before the following checks run.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Selects the tab first so the name field typed into belongs to the shown tab; indexOf gives a
    // qsizetype, cast to int for click_tab.
    void rename(CharacterTab* tab, const QString& name)
    {
        click_tab(app, static_cast<int>(app->tabs().indexOf(tab)));
        retype(find<QLineEdit>(tab, QStringLiteral("name_entry")), name);
    }

private slots:
    // A language must be in force before ZARNApp is built, and the window must be exposed before
    // geometry and visibility checks such as the scroll buttons mean anything.
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app));
    }

    // app is null when a test already closed or replaced the window; tabs are marked clean before
    // the delete, and the dialogs are unhooked before the sandbox goes.
    void cleanup()
    {
        if (app) {
            for (CharacterTab* tab : app->tabs())
                tab->state.mark_clean();
            delete app.data();
        }
        set_dialogs(nullptr);
        sandbox.reset();
    }

    // A single tab has no close button; once a second tab exists, the new tab becomes active and
    // both tabs gain one.
    void new_window_has_one_tab_without_close_mark()
    {
        QCOMPARE(app->tabs().size(), 1);
        QCOMPARE(app->active_index(), 0);
        QCOMPARE(tab_text(0), QStringLiteral("New Character"));
        QVERIFY(!has_close(0));
        QCOMPARE(app->windowTitle(), QStringLiteral("ZARN 2nd Edition — Character Creator"));

        click(app, QStringLiteral("btn_new_tab"));
        settle();
        QTRY_COMPARE(app->tabs().size(), 2);
        QCOMPARE(app->active_index(), 1);
        QVERIFY(has_close(0));
        QVERIFY(has_close(1));
    }

    // The label is the name plus " •" while unsaved; an emptied name shows as "Unnamed •", not as
    // an empty label.
    void typing_a_name_relabels_the_tab_with_the_unsaved_mark()
    {
        auto* entry = find<QLineEdit>(app, QStringLiteral("name_entry"));
        retype(entry, QStringLiteral("Kara"));
        settle();
        QTRY_COMPARE(tab_text(0), QStringLiteral("Kara •"));
        retype(entry, QString());
        settle();
        QTRY_COMPARE(tab_text(0), QStringLiteral("Unnamed •"));
    }

    // A keystroke in a name changes that tab's label once, and no other tab: the bar
    // and its close marks are not made again.
    void a_keystroke_in_a_name_relabels_only_its_own_tab()
    {
        // Calls the slot directly rather than the button, so only the label change from the
        // keystroke is counted below.
        app->_new_tab();
        settle();
        CharacterTab* second = app->tabs()[1];
        QCOMPARE(app->active_tab(), second);
        // Guarded pointers to both close buttons: if the bar rebuilt its buttons on a keystroke,
        // these would become null or stop matching close_button(1).
        const QPointer<QAbstractButton> first_close = app->tab_strip()->close_button(0);
        const QPointer<QAbstractButton> own_close = app->tab_strip()->close_button(1);
        QVERIFY(first_close && own_close);
        // Counts emissions from the second tab only; one keystroke must give exactly one relabel.
        QSignalSpy relabelled(second, &CharacterTab::tab_label_changed);

        auto* entry = find<QLineEdit>(second, QStringLiteral("name_entry"));
        entry->setFocus();
        // Puts the cursor at the end without selecting, so the 'Z' is appended: "New Character"
        // becomes "New CharacterZ".
        entry->end(false);
        QTest::keyClick(entry, 'Z');
        settle();
        QTRY_COMPARE(relabelled.count(), 1);
        QVERIFY(first_close && own_close);
        QCOMPARE(app->tab_strip()->close_button(1), own_close.data());
        QCOMPARE(tab_text(1), QStringLiteral("New CharacterZ •"));
        // The close button's accessible name is "× " followed by the tab's current label, so it
        // must follow the rename as well.
        QCOMPARE(own_close->accessibleName(), QStringLiteral("× New CharacterZ •"));
        QCOMPARE(tab_text(0), QStringLiteral("New Character"));
    }

    // Rows give the active index, the closed index, and the index and name expected to be active
    // afterwards; the answer does not depend on which tab was active before.
    void closing_a_tab_chooses_the_next_active_one_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("expected_active");
        QTest::addColumn<QString>("expected_name");
        // Five tabs named T0..T4.
        QTest::newRow("fourth active, close second") << 3 << 1 << 1 << "T2";
        // With T0..T4, closing index 1 leaves T0,T2,T3,T4 and index 1 (T2) active; closing the
        // last index 4 leaves index 3 (T3) active, whichever tab was active.
        QTest::newRow("last active, close it") << 4 << 4 << 3 << "T3";
        QTest::newRow("first active, close last") << 0 << 4 << 3 << "T3";
    }

    void closing_a_tab_chooses_the_next_active_one()
    {
        QFETCH(int, active);
        QFETCH(int, closed);
        QFETCH(int, expected_active);
        QFETCH(QString, expected_name);
        // Four clicks on top of the initial tab give five tabs.
        for (int i = 1; i < 5; ++i)
            click(app, QStringLiteral("btn_new_tab"));
        for (int i = 0; i < 5; ++i) {
            // Naming then marking clean means no tab has unsaved changes, so closing asks no
            // question, which the last check confirms.
            app->tabs()[i]->state.char_name.set("T" + std::to_string(i));
            app->tabs()[i]->state.mark_clean();
        }
        click_tab(app, active);
        settle();
        click(app, QStringLiteral("tab_close_%1").arg(closed));
        settle();
        QTRY_COMPARE(app->tabs().size(), 4);
        QCOMPARE(app->active_index(), expected_active);
        CharacterTab* shown = app->active_tab();
        QCOMPARE(QString::fromStdString(shown->state.char_name.get()), expected_name);
        // Only the active tab's page may be visible; a second visible tab would mean the hidden
        // pages were not switched properly.
        int visible = 0;
        for (CharacterTab* tab : app->tabs())
            visible += tab->isVisible() ? 1 : 0;
        QCOMPARE(visible, 1);
        QVERIFY(shown->isVisible());
        QVERIFY(script->of_kind(ScriptedDialogs::Kind::YesNo).isEmpty());
    }

    // One row per answer to the unsaved-changes question.
    void closing_an_unsaved_tab_asks_first_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("No keeps it") << false;
        QTest::newRow("Yes closes it") << true;
    }

    void closing_an_unsaved_tab_asks_first()
    {
        QFETCH(bool, answer);
        click(app, QStringLiteral("btn_new_tab"));
        CharacterTab* second = app->tabs()[1];
        rename(second, QStringLiteral("Zed"));
        // The answer is queued before the click because the question is asked while the close is
        // handled.
        script->yes_no_answers.push_back(answer);
        click(app, QStringLiteral("tab_close_1"));
        settle();
        QTRY_COMPARE(script->last().kind, ScriptedDialogs::Kind::YesNo);
        QCOMPARE(script->last().title, QStringLiteral("Unsaved changes"));
        QCOMPARE(script->last().text, QStringLiteral("'Zed' has unsaved changes.\nClose without saving?"));
        // Yes leaves only the first tab (index 0); No keeps both, with the second still active.
        QCOMPARE(app->tabs().size(), answer ? 1 : 2);
        QCOMPARE(app->active_index(), answer ? 0 : 1);
    }

    // Three tabs: the first and third are renamed and so unsaved, the middle one is untouched and
    // stays out of the list.
    void quitting_asks_about_unsaved_characters()
    {
        click(app, QStringLiteral("btn_new_tab"));
        click(app, QStringLiteral("btn_new_tab"));
        rename(app->tabs()[0], QStringLiteral("Kara"));
        // An emptied name is listed as 'Unnamed' in the quit message, after 'Kara', in tab order.
        rename(app->tabs()[2], QString());
        script->yes_no_answers.push_back(false);
        // close() returns false when the answer is No, and the window stays visible.
        QVERIFY(!app->close());
        QCOMPARE(script->last().text,
            QStringLiteral("2 character(s) have unsaved changes:\n'Kara', 'Unnamed'\n\n"
                           "Quit anyway?"));
        QVERIFY(app->isVisible());

        script->yes_no_answers.push_back(true);
        // After Yes the window is destroyed, which the guarded pointer reports as null once posted
        // deletions run.
        QVERIFY(app->close());
        settle();
        QTRY_VERIFY(app.isNull());
    }

    // New, unedited tabs count as saved: quitting shows no dialog of any kind.
    void quitting_without_unsaved_characters_asks_nothing()
    {
        click(app, QStringLiteral("btn_new_tab"));
        QVERIFY(app->close());
        settle();
        QTRY_VERIFY(app.isNull());
        QVERIFY(script->calls.isEmpty());
    }

    // The scroll buttons appear only when the tabs overflow the bar.
    void the_tab_bar_scrolls_when_its_tabs_do_not_fit()
    {
        TabStrip* strip = app->tab_strip();
        QToolButton* back = strip->scroll_button(true);
        QToolButton* on = strip->scroll_button(false);
        QVERIFY(back && on);
        QVERIFY(!back->isVisible());
        int opened = 1;
        // Opens tabs until the back button shows, capped at 60 tabs so the loop ends even if it
        // never appears.
        while (!back->isVisible() && opened < 60) {
            click(app, QStringLiteral("btn_new_tab"));
            ++opened;
        }
        settle();
        QTRY_VERIFY(back->isVisible() && on->isVisible());
        // One button at each end, and the newest tab brought into view.
        QCOMPARE(back->geometry().left(), 0);
        QCOMPARE(on->geometry().right(), strip->width() - 1);
        QVERIFY(strip->tab_in_view(opened - 1));
        QVERIFY(!strip->tab_in_view(0));

        // Clicks back until it is disabled (the start of the bar), at most 200 times so a button
        // that never disables cannot hang the test.
        for (int i = 0; i < 200 && back->isEnabled(); ++i)
            QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(strip->tab_in_view(0));
        QVERIFY(!strip->tab_in_view(opened - 1));
        QVERIFY(on->isEnabled());
        for (int i = 0; i < 200 && on->isEnabled(); ++i)
            QTest::mouseClick(on, Qt::LeftButton);
        QVERIFY(strip->tab_in_view(opened - 1));
        // Scrolled fully forward, the last tab ends exactly where the forward button begins, with
        // no gap or overlap.
        QCOMPARE(strip->tabRect(opened - 1).right() + 1, on->geometry().left());

        // Tabs are unedited, so closing asks nothing; the loop stops at one tab, which has no
        // close button.
        while (app->tabs().size() > 1)
            QTest::mouseClick(strip->close_button(0), Qt::LeftButton);
        settle();
        QTRY_VERIFY(!back->isVisible() && !on->isVisible());
    }

    // A screen reader finds the bar as a page tab list with one page tab per
    // character, named by its label, the active one marked as the current one.
    void screen_readers_see_a_page_tab_per_character()
    {
        // The ampersand checks that the name reaches screen readers literally and not as a
        // keyboard mnemonic.
        click(app, QStringLiteral("btn_new_tab"));
        rename(app->tabs()[1], QStringLiteral("Tom & Jerry"));
        // Makes the first tab active, so the expected current flags are true then false.
        click_tab(app, 0);
        settle();
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(app->tab_strip());
        QVERIFY(bar);
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        QStringList names;
        QList<bool> current;
        // Children that are not page tabs, such as the scroll or close buttons, are skipped so
        // only one entry per character is counted.
        for (int i = 0; i < bar->childCount(); ++i) {
            QAccessibleInterface* child = bar->child(i);
            if (child->role() != QAccessible::PageTab)
                continue;
            names << child->text(QAccessible::Name);
            // The focused state is what marks the active tab as the current one.
            current << bool(child->state().focused);
        }
        QCOMPARE(names, (QStringList{QStringLiteral("New Character"), QStringLiteral("Tom & Jerry •")}));
        QCOMPARE(current, (QList<bool>{true, false}));
        QCOMPARE(tab_text(1), QStringLiteral("Tom & Jerry •"));
    }

    // Every row sends Key_Z with Ctrl; the caps-lock row differs from plain Ctrl+Z only in its
    // capital text, the last row adds Shift; all must undo.
    void ctrl_z_restores_the_last_deletion_of_the_active_tab_data()
    {
        // Caps Lock is no modifier: the key comes with the capital letter as its text.
        QTest::addColumn<QString>("text");
        // KeyboardModifiers must be registered as a test column type to be fetched below.
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("ctrl+z") << QStringLiteral("z") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("ctrl+z with caps lock")
            << QStringLiteral("Z") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("ctrl+shift+z") << QStringLiteral("Z") << (Qt::ControlModifier | Qt::ShiftModifier);
    }

    void ctrl_z_restores_the_last_deletion_of_the_active_tab()
    {
        QFETCH(QString, text);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        CharacterState& state = app->active_tab()->state;
        // The shared pointer is kept so the check can show the restored entry is the same object,
        // not a rebuilt copy.
        auto entry = std::make_shared<LevelledEntry>();
        entry->name = "Tough";
        state.attributes->push_back(entry);
        // Deleting index 0 leaves the attribute list empty, giving one deletion to undo.
        delete_attribute(*app->active_tab(), 0);

        // Pressed while the focus is in a text field with no typing to undo.
        auto* name = find<QLineEdit>(app, QStringLiteral("name_entry"));
        name->setFocus();
        // A Click sends both press and release.
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Z, text, modifiers);
        QCOMPARE(state.attributes->size(), std::size_t(1));
        QCOMPARE(state.attributes->at(0).get(), entry.get());
        // Nothing more to undo: nothing changes.
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_Z, text, modifiers);
        QCOMPARE(state.attributes->size(), std::size_t(1));
    }

    // One row each for a line edit, a spin box and a multi-line text field.
    void ctrl_z_in_a_field_with_typing_undoes_only_the_typing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("line") << QStringLiteral("name_entry");
        QTest::newRow("spin box") << QStringLiteral("stat_spin_Body");
        QTest::newRow("multi-line") << QStringLiteral("notes_char_details");
    }

    // A text field with typing to undo takes Ctrl+Z alone: a typo fixed in a
    // description does not bring back a deleted attribute. Once the field has
    // nothing left to undo, Ctrl+Z goes on to the deletion.
    void ctrl_z_in_a_field_with_typing_undoes_only_the_typing()
    {
        QFETCH(QString, field);
        CharacterTab* tab = app->active_tab();
        CharacterState& state = tab->state;
        state.attributes->push_back(std::make_shared<LevelledEntry>("Tough", Number::integer(2)));
        delete_attribute(*tab, 0);
        // The status line after the deletion, so undoing the typing can be shown not to disturb
        // it.
        const std::string cp_after_deletion = text_of(tab, QStringLiteral("status_line")).toStdString();

        auto* target = find<QWidget>(app, field);
        target->setFocus();
        // A spin box holds an inner QLineEdit, found first; otherwise the target itself may be
        // one. Selecting all makes the typed "7" replace the content; the multi-line field has
        // neither and just receives the key.
        if (auto* line = target->findChild<QLineEdit*>(); line || (line = qobject_cast<QLineEdit*>(target)))
            line->selectAll();
        // Joins the three state fields with '|' so a change in any one of them is seen.
        const auto texts = [&] {
            return state.char_name.get() + '|' + state.body.get() + '|' + state.char_details.get();
        };
        const std::string before = texts();
        QTest::keyClicks(target, QStringLiteral("7"));
        QVERIFY(texts() != before);

        // However many steps the field's own undo takes, the deletion stays.
        for (int press = 0; press < 4 && texts() != before; ++press) {
            QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(state.attributes->empty());
        }
        QCOMPARE(texts(), before);
        QCOMPARE(text_of(tab, QStringLiteral("status_line")).toStdString(), cp_after_deletion);

        // The field has nothing left to undo, so this press reaches the deletion.
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state.attributes->size(), std::size_t(1));
    }

    // The window's accessible name is its title, and each of the six page buttons' accessible name
    // is its visible text.
    void accessibility_tools_see_a_window_and_the_page_names_as_shown()
    {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(app.data());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), app->windowTitle());
        for (int i = 0; i < 6; ++i) {
            auto* button = find<QAbstractButton>(app, QStringLiteral("page_button_%1").arg(i));
            QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), button->text());
        }
        // Page button 1's text contains '&', so the equality above shows the ampersand is passed
        // on as shown.
        QVERIFY(text_of(app, QStringLiteral("page_button_1")).contains(QLatin1Char('&')));
    }

    // A dialog over the main window (a file dialog's name field, a message box) keeps
    // Ctrl+Z to itself: the character behind it is not touched.
    void ctrl_z_in_a_dialog_leaves_the_character_alone()
    {
        // An empty entry is enough here; only the count of attributes is checked.
        CharacterState& state = app->active_tab()->state;
        auto entry = std::make_shared<LevelledEntry>();
        state.attributes->push_back(entry);
        delete_attribute(*app->active_tab(), 0);

        // The dialog is parented to the main window, and the line edit is owned by the dialog.
        QDialog dialog(app);
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        // The dialog is made the active window so the key goes to it and not to the window behind.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(state.attributes->empty());
        dialog.close();

        auto* name = find<QLineEdit>(app, QStringLiteral("name_entry"));
        // Back in the main window, in a name field with no typing to undo, Ctrl+Z restores the
        // deletion.
        QApplication::setActiveWindow(app);
        QVERIFY(QTest::qWaitForWindowActive(app));
        name->setFocus();
        QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state.attributes->size(), std::size_t(1));
    }

    // The first tab is unsaved and on page 3; the second is named, marked clean and left on page
    // 0, so both kinds of state can be checked after the switch.
    void switching_the_language_keeps_every_character()
    {
        CharacterTab* first = app->active_tab();
        rename(first, QStringLiteral("Kara"));
        first->state.body.set("3");
        click(first, QStringLiteral("page_button_%1").arg(3));
        click(app, QStringLiteral("btn_new_tab"));
        CharacterTab* second = app->active_tab();
        second->state.char_name.set("Zed");
        second->state.mark_clean();
        settle();

        // The switch returns true when the new language applies.
        QVERIFY(app->switch_language("fra"));
        settle();
        QTRY_COMPARE(rules().LANG, std::string("fra"));
        QCOMPARE(first->state.char_name.get(), std::string("Kara"));
        QCOMPARE(first->state.body.get(), std::string("3"));
        QCOMPARE(first->current_page(), 3);
        // The unsaved flag of each tab survives the switch unchanged.
        QVERIFY(first->unsaved());
        QVERIFY(!second->unsaved());
        QCOMPARE(second->current_page(), 0);
        QCOMPARE(tab_text(0), QStringLiteral("Kara •"));
        QCOMPARE(tab_text(1), QStringLiteral("Zed"));
        QCOMPARE(text_of(app, QStringLiteral("btn_new_tab")), QStringLiteral("+ Nouveau personnage"));
        QCOMPARE(text_of(app, QStringLiteral("btn_arsenal")), QStringLiteral("⚔  L'Arsenal"));
        QCOMPARE(text_of(app, QStringLiteral("btn_settings")), QStringLiteral("⚙ Réglages"));
        QCOMPARE(text_of(first, QStringLiteral("btn_save")), QStringLiteral("💾 Enregistrer"));
        QCOMPARE(text_of(first, QStringLiteral("page_button_3")), QStringLiteral("④ Compétences"));
        QCOMPARE(text_of(first, QStringLiteral("status_line")), QStringLiteral("PP : 5/20 (BON)"));

        // The rebuilt pages still reach the tab: an edit refreshes the status line.
        first->state.soul.set("30");
        QCOMPARE(text_of(first, QStringLiteral("status_line")), QStringLiteral("PP : 34/20 (TROP)"));
    }

    void a_character_whose_record_cannot_be_taken_still_switches()
    {
        CharacterTab* tab = app->active_tab();
        rename(tab, QStringLiteral("Kara"));
        // A level that is not a number makes to_dict() fail, so the tab's record cannot be taken.
        tab->state.skill_levels.begin()->second->set_text("lots");
        QVERIFY(!tab->state.to_dict().ok());

        // The switch still succeeds, and the tab keeps its name, the raw "lots" text and its
        // unsaved flag.
        QVERIFY(app->switch_language("fra"));
        settle();
        QTRY_COMPARE(tab->state.char_name.get(), std::string("Kara"));
        QCOMPARE(tab->state.skill_levels.begin()->second->text(), std::string("lots"));
        QVERIFY(tab->unsaved());
        QCOMPARE(text_of(tab, QStringLiteral("btn_save")), QStringLiteral("💾 Enregistrer"));
        tab->state.body.set("3");
        QCOMPARE(text_of(tab, QStringLiteral("status_line")), QStringLiteral("PP : 5/20 (BON)"));
    }

    // The program's start-up after the folders: the main window under the remembered
    // language, or (after the installation was offered and cancelled) the box that ends
    // start-up, with its exit status.
    void start_up_opens_the_window_or_says_why_it_cannot_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << "eng" << QByteArray() << QString();
        QTest::newRow("unsafe formula") << "bad" << QByteArray() << "Invalid formula in config";
        QTest::newRow("required tables missing")
            << "emp" << QByteArray("[ui]\nbtn_settings = \"X\"\n") << "Rules file cannot be used";
    }

    void start_up_opens_the_window_or_says_why_it_cannot()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        // Start-up builds its own window, so the one from init is deleted first.
        delete app.data();
        if (!content.isEmpty()) {
            QFile file(QString::fromStdString(
                (sandbox->folders.config_dir / ("zarn2nd_config_" + code.toStdString() + ".toml")).string()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The remembered language that start-up reads.
        save_pref("lang", code.toStdString());
        int dialogs_shown = 0;
        std::string reason;
        // The callback counts installation offers and keeps the reason; returning false declines
        // the offer.
        const ProgramStart started = open_main_window([&](const std::string& why) {
            ++dialogs_shown;
            reason = why;
            return false;
        });
        // A language that does not apply first offers the installation, with the reason.
        QCOMPARE(dialogs_shown, title.isEmpty() ? 0 : 1);
        if (!title.isEmpty())
            QVERIFY2(reason.starts_with("The rules file of the language '" + code.toStdString() + "'"),
                reason.c_str());
        set_langs({});  // the list start-up made names this sandbox's files only
        // Handing the window to app lets cleanup delete it.
        app = started.window;
        if (title.isEmpty()) {
            QVERIFY(app);
            // A successful start returns status 0 with the chosen language in force, one tab and
            // no dialog.
            QCOMPARE(started.exit_status, 0);
            QCOMPARE(rules().LANG, code.toStdString());
            QCOMPARE(app->tabs().size(), 1);
            QVERIFY(script->calls.isEmpty());
        } else {
            QVERIFY(!app);
            // A failed start gives no window, status 1 and an error box that ends with the
            // sentence saying the application cannot start.
            QCOMPARE(started.exit_status, 1);
            QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Error);
            QCOMPARE(script->last().title, title);
            QVERIFY(script->last().text.endsWith(QStringLiteral("The application cannot start.")));
        }
    }

    // Rows marked unsafe expect the invalid-formula message; the others only need an error box.
    void a_language_that_fails_changes_nothing_data()
    {
        // The fixture "bad" holds an unsafe formula; the others are written here.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("unsafe");
        QTest::newRow("unsafe formula") << "bad" << QByteArray() << true;
        QTest::newRow("TOML syntax error") << "tml" << QByteArray("[ui\nbtn_settings = \"") << true;
        QTest::newRow("invalid UTF-8") << "utf" << QByteArray("[ui]\nbtn_settings = \"\xff\xfe\"\n") << true;
        // 100000 opening brackets as a value.
        QTest::newRow("hostile nesting")
            << "nst" << QByteArray("[ui]\nbtn_settings = ") + QByteArray(100000, '[') << true;
        QTest::newRow("required tables missing")
            << "emp" << QByteArray("[ui]\nbtn_settings = \"X\"\n") << false;
        QTest::newRow("not installed") << "zzz" << QByteArray() << false;
    }

    void a_language_that_fails_changes_nothing()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, content);
        QFETCH(bool, unsafe);
        if (!content.isEmpty()) {
            QFile file(QString::fromStdString(
                (sandbox->folders.config_dir / ("zarn2nd_config_" + code.toStdString() + ".toml")).string()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        rename(app->active_tab(), QStringLiteral("Kara"));
        click(app->active_tab(), QStringLiteral("page_button_%1").arg(3));
        // A failing switch returns false and leaves the English rules in force.
        QVERIFY(!app->switch_language(code.toStdString()));
        QCOMPARE(rules().LANG, std::string("eng"));
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Error);
        if (unsafe) {
            QCOMPARE(script->last().title, QStringLiteral("Invalid formula in config"));
            QVERIFY(script->last().text.startsWith(QStringLiteral("The TOML configuration for '") + code
                + QStringLiteral("' contains an unsafe formula:\n\n")));
            QVERIFY(script->last().text.endsWith(
                QStringLiteral("\n\nOnly arithmetic expressions are allowed.\nLanguage was not switched.")));
        }
        // The tab keeps its unsaved label and its page, and the buttons keep their English text.
        QCOMPARE(tab_text(0), QStringLiteral("Kara •"));
        QCOMPARE(app->active_tab()->current_page(), 3);
        QCOMPARE(text_of(app, QStringLiteral("btn_settings")), QStringLiteral("⚙ Settings"));

        // The tab still works under the language in force.
        app->active_tab()->state.body.set("4");
        QCOMPARE(text_of(app->active_tab(), QStringLiteral("status_line")), QStringLiteral("CP: 6/20 (OK)"));
    }

    // Every message box of the main window and the character tab in the language in
    // force: Japanese here, from the shipped rules file.
    void message_boxes_speak_the_language_in_force()
    {
        const QString japanese = QStringLiteral("zarn2nd_config_jpn.toml");
        QVERIFY(QFile::copy(QStringLiteral(ZARN_SOURCE_DIR "/language_files/machine_translated/") + japanese,
            QString::fromStdString((sandbox->folders.config_dir / japanese.toStdString()).string())));
        // The English window from init is discarded and a new one built after the Japanese rules
        // are in force.
        discard_main_window(app);
        QVERIFY(use_language("jpn"));
        app = new ZARNApp;
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app));
        click(app, QStringLiteral("btn_new_tab"));
        CharacterTab* tab = app->active_tab();
        // broken.json holds only "{", which is not complete JSON; extra.json holds a name and a
        // version.
        const QString broken = sandbox->path(QStringLiteral("broken.json"));
        const QString extra = sandbox->path(QStringLiteral("extra.json"));
        for (const auto& [path, bytes] : {std::pair{broken, QByteArray("{")},
                 std::pair{extra, QByteArray(R"({"name": "Kara", "version": "1.0.0"})")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // A path inside a folder that does not exist, so saving there fails.
        const QString nowhere = sandbox->path(QStringLiteral("no_such_folder/x"));

        // A title key, a text key (null when only the title is checked) and the action that raises
        // the box.
        struct Box {
            const char* title_key;
            const char* text_key;
            std::function<void()> show;
        };
        // Order matters: the first case renames the tab to Zed and answers No, so the quit case
        // still finds an unsaved character and asks; its No keeps the window.
        const std::vector<Box> boxes{
            {"msg_unsaved_title", "msg_close_unsaved",
                [&] {
                    rename(tab, QStringLiteral("Zed"));
                    script->yes_no_answers.push_back(false);
                    click(app, QStringLiteral("tab_close_1"));
                }},
            {"msg_unsaved_title", "msg_quit_unsaved",
                [&] {
                    script->yes_no_answers.push_back(false);
                    app->close();
                }},
            {"msg_invalid_formula_title", "msg_invalid_formula", [&] { app->switch_language("bad"); }},
            {"msg_error", "msg_could_not_load", [&] { app->open_character_file(broken); }},
            {"msg_error", "msg_could_not_save",
                [&] {
                    script->file_answers.push_back(nowhere + QStringLiteral(".json"));
                    tab->save();
                }},
            {"msg_no_mecha_title", "msg_no_mecha", [&] { tab->save_mecha(); }},
            {"msg_template_missing_title", nullptr,
                [&] {
                    script->file_answers.push_back(nowhere + QStringLiteral(".pdf"));
                    tab->export_pdf();
                }},
            {"msg_quick_save_drops_title", "msg_quick_save_drops",
                [&] {
                    QVERIFY(app->open_character_file(extra));
                    app->active_tab()->quick_save();
                }},
        };
        // Save and open file dialogs are left out, because some actions show one before their
        // message box, and each case must add exactly one box.
        const auto message_boxes = [&] {
            QList<ScriptedDialogs::Call> found;
            for (const ScriptedDialogs::Call& call : std::as_const(script->calls))
                if (call.kind != ScriptedDialogs::Kind::SaveFile
                    && call.kind != ScriptedDialogs::Kind::OpenFile)
                    found << call;
            return found;
        };
        // True if any character lies at or above U+3000, where CJK symbols and the Japanese
        // scripts begin.
        const auto japanese_in = [](const QString& text) {
            return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        };
        for (const Box& box : boxes) {
            const qsizetype before = message_boxes().size();
            box.show();
            settle();
            // Exactly one new message box per case, reported by its title key on failure.
            QVERIFY2(message_boxes().size() == before + 1, box.title_key);
            const ScriptedDialogs::Call shown = message_boxes().last();
            const QString title = QString::fromStdString(t(box.title_key, ""));
            QVERIFY2(japanese_in(title), box.title_key);
            QCOMPARE(shown.title, title);
            if (!box.text_key)
                continue;
            // The longest fixed part of the translated text (between its placeholders).
            QString fixed;
            // Splits the translated text at placeholders such as {name} and keeps the longest
            // piece; the box shows the placeholders filled in, so only the fixed parts can be
            // searched for.
            for (const QString& part : QString::fromStdString(t(box.text_key, ""))
                                           .split(QRegularExpression(QStringLiteral("\\{\\w+\\}"))))
                if (part.size() > fixed.size())
                    fixed = part;
            QVERIFY2(japanese_in(fixed), box.text_key);
            QVERIFY2(shown.text.contains(fixed), qPrintable(shown.text));
        }
    }
};

// QTEST_MAIN builds the application object and runs every slot; the moc include is needed because
// a Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
