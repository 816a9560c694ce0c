// The settings window driven like a user: the scheme choice with its preview and
// restart note, the custom colours by swatch and by hex field, saving a language
// (every open character switches) and saving a scheme (the restart question).

#include "ShellTestSupport.h"

#include "windows/ProgramRestart.h"
#include "windows/SchemePreview.h"
#include "windows/SettingsWindow.h"
#include "startup/LanguageDiscovery.h"
#include "startup/Prefs.h"
#include "ui/KitEntry.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace zarn;
using namespace zarn::shell_test;

namespace {

// Scheme radio buttons in window order.
int scheme_index(const QString& name)
{
    // The order must match the scheme_N object names, so "High Contrast" gives 4 and selects
    // scheme_4. A name not in the list gives -1, a button name no window has.
    const QStringList names{QStringLiteral("Dark Navy"), QStringLiteral("ZARN Light"),
        QStringLiteral("Deuteranopia Dark"), QStringLiteral("Deuteranopia Light"),
        QStringLiteral("High Contrast"), QStringLiteral("Custom")};
    return names.indexOf(name);
}

}  // namespace

class SettingsWindowTest : public QObject {
    Q_OBJECT

private:
    // Created anew in init and reset last in cleanup, after everything that used it.
    std::unique_ptr<Sandbox> sandbox;
    // Records the dialogs the code raised (last, of_kind, calls) and answers them from the queued
    // colour_answers and yes_no_answers.
    ScriptedDialogs* script = nullptr;
    QPointer<ZARNApp> app;
    // The QPointer becomes null once the settings window is deleted, which is how tests see that
    // Save or Cancel closed it.
    QPointer<SettingsWindow> window;
    // Counted by the restart handler set in init, in place of a real restart.
    int restarts = 0;

    void open()
    {
        // The window is taken from the application after opening and must be exposed before any
        // click reaches it.
        app->_open_settings();
        window = qobject_cast<SettingsWindow*>(app->settings_window());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void choose_scheme(const QString& name)
    {
        // Clicks at a fixed point near the button's left edge rather than at its centre.
        QTest::mouseClick(find<QRadioButton>(window, QStringLiteral("scheme_%1").arg(scheme_index(name))),
            Qt::LeftButton, {}, QPoint(6, 8));
    }
    QLineEdit* hex(const char* role)
    {
        return find<QLineEdit>(window, QStringLiteral("hex_") + QLatin1String(role));
    }
    // The colour the preview shows in the middle of a surface (0-4) or accent (0-6) box.
    QColor preview_pixel(bool accent, int box)
    {
        // Grabs the preview as drawn now and samples 4 px in from a box's left edge. Surface boxes
        // are 420 / 5 = 84 px wide on the row at y 4; accent boxes are 420 / 7 = 60 px wide on the
        // row at y 44, so accent box 2 is read at (124, 44). The tests compare accent boxes 0, 1
        // and 2 with ACCENT, ACCENT2 and ACCENT3.
        const QImage image = window->preview()->grab().toImage();
        const int x = accent ? box * (420 / 7) + 4 : box * (420 / 5) + 4;
        return image.pixelColor(x, accent ? 44 : 4);
    }
    // ordered_json keeps keys in the order written, which matters where a test compares a dump of
    // the saved file.
    void write_prefs(const char* json) { save_prefs_to(PREFS_FILE(), nlohmann::ordered_json::parse(json)); }
    // Runs what is posted (layouts, deferred deletions); whatever waits for a timer
    // is waited for by the QTRY_ check after it.
    void settle()
    {
        // sendPostedEvents with no event type leaves deferred deletions alone, so a second call
        // sends them. Without it a window closed through deleteLater would still exist and its
        // QPointer would stay set.
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        set_langs(_available_langs());
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        restarts = 0;
        // The handler only counts, so a Yes to the restart question leaves the test process
        // running.
        set_restart_handler([this](QWidget&) { ++restarts; });
        app = new ZARNApp;
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app));
    }
    void cleanup()
    {
        // Deleting a null pointer does nothing, so tests where the window already closed need no
        // special case. The settings window goes before the main window, and the hooks are cleared
        // before the sandbox goes.
        delete window.data();
        discard_main_window(app);
        set_restart_handler(nullptr);
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void without_preferences_dark_navy_is_chosen_and_previewed()
    {
        open();
        QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
        // Application modal: no other window of the program takes input while the settings are
        // open.
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QVERIFY(find<QRadioButton>(window, QStringLiteral("scheme_0"))->isChecked());
        QVERIFY(!window->custom_section()->isVisible());
        QVERIFY(!window->restart_note()->isVisible());
        // With no preferences written, Dark Navy's first surface box and second accent box.
        QCOMPARE(preview_pixel(false, 0), QColor(QStringLiteral("#1a1a2e")));
        QCOMPARE(preview_pixel(true, 1), QColor(QStringLiteral("#f5a623")));
        QCOMPARE(find<QComboBox>(window, QStringLiteral("settings_language_combo"))->currentText(),
            QStringLiteral("English"));
        // The same button opens no second window.
        click(app, QStringLiteral("btn_settings"));
        QCOMPARE(app->settings_window(), window.data());
    }

    void choosing_a_scheme_redraws_the_preview_and_shows_the_restart_note()
    {
        open();
        choose_scheme(QStringLiteral("High Contrast"));
        QCOMPARE(preview_pixel(false, 0), QColor(QStringLiteral("#000000")));
        QCOMPARE(preview_pixel(true, 2), QColor(QStringLiteral("#8080ff")));
        // High Contrast differs from the stored scheme, Dark Navy by default, so the note shows.
        QVERIFY(window->restart_note()->isVisible());
        QCOMPARE(
            window->restart_note()->text(), QStringLiteral("⚠  A restart is required to apply changes."));
        // The note is expected at or below the Save row: its top is compared with the Save
        // button's top mapped into window coordinates.
        QVERIFY(window->restart_note()->geometry().top()
            >= find<QWidget>(window, QStringLiteral("settings_save"))->mapTo(window, QPoint(0, 0)).y());
        // Back on the stored scheme the note hides again, so it follows the difference from what
        // is saved, not whether a choice was made.
        choose_scheme(QStringLiteral("Dark Navy"));
        QVERIFY(!window->restart_note()->isVisible());
        QCOMPARE(preview_pixel(false, 0), QColor(QStringLiteral("#1a1a2e")));
    }

    void choosing_custom_shows_dark_navy_colours_and_grows_the_window()
    {
        open();
        // Height before Custom, to show that the custom section makes the window taller.
        const int height = window->height();
        choose_scheme(QStringLiteral("Custom"));
        // Showing the section and resizing the window go through posted events, hence settle and
        // then QTRY_.
        settle();
        QTRY_VERIFY(window->custom_section()->isVisible());
        QVERIFY(window->height() > height);
        // Custom starts from Dark Navy's colours: ACCENT2 is the #f5a623 the preview shows in
        // accent box 1.
        QCOMPARE(hex("ACCENT2")->text(), QStringLiteral("#f5a623"));
        QVERIFY(window->restart_note()->isVisible());
    }

    void hex_input_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Refused entries leave ACCENT at Dark Navy's #e94560: five digits, a letter that is not
        // hexadecimal, a 0x prefix and a sign are all refused. Six hex digits gain a leading '#',
        // and blanks are trimmed with letter case kept.
        QTest::newRow("five digits ignored") << QStringLiteral("12345") << QStringLiteral("#e94560");
        QTest::newRow("hash added") << QStringLiteral("1a2b3c") << QStringLiteral("#1a2b3c");
        QTest::newRow("blanks around, case kept")
            << QStringLiteral("  #ABCDEF ") << QStringLiteral("#ABCDEF");
        QTest::newRow("not hexadecimal") << QStringLiteral("#12345g") << QStringLiteral("#e94560");
        QTest::newRow("0x form") << QStringLiteral("0x1234") << QStringLiteral("#e94560");
        QTest::newRow("sign") << QStringLiteral("-12345") << QStringLiteral("#e94560");
    }
    void hex_input()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        open();
        choose_scheme(QStringLiteral("Custom"));
        // The field keeps exactly what was typed even when the colour is refused; only the stored
        // custom colour and the preview follow valid input.
        retype(hex("ACCENT"), typed);
        QCOMPARE(QString::fromStdString(*window->custom().find("ACCENT")), stored);
        QCOMPARE(hex("ACCENT")->text(), typed);
        QCOMPARE(preview_pixel(true, 0), QColor(stored));
    }

    void typing_the_stored_colour_back_hides_the_note()
    {
        // Only BG is stored; the other roles fall back to Dark Navy.
        write_prefs("{\"scheme\": \"Custom\", \"custom_colours\": {\"BG\": \"#101010\"}}");
        open();
        QVERIFY(window->custom_section()->isVisible());
        // The stored Custom scheme matches the window's choice, so no restart note shows when it
        // opens.
        QVERIFY(!window->restart_note()->isVisible());
        QCOMPARE(hex("BG")->text(), QStringLiteral("#101010"));
        QCOMPARE(hex("PANEL")->text(), QStringLiteral("#16213e"));  // Dark Navy's, not stored
        retype(hex("BG"), QStringLiteral("#1a2b3c"));
        QVERIFY(window->restart_note()->isVisible());
        // Typing the stored value back makes the choice equal to what is saved again, which hides
        // the note.
        retype(hex("BG"), QStringLiteral("#101010"));
        QVERIFY(!window->restart_note()->isVisible());
    }

    void a_swatch_picks_a_colour_through_the_chooser()
    {
        open();
        choose_scheme(QStringLiteral("Custom"));
        // Answers are used in order: the first opening of the chooser is cancelled and the second
        // returns #123456.
        script->colour_answers = {std::nullopt, QStringLiteral("#123456")};
        click(window, QStringLiteral("swatch_ACCENT3"));
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Colour);
        QCOMPARE(script->last().title, QStringLiteral("Pick colour — ACCENT3"));
        // The chooser opens with the swatch's current colour as its starting text.
        QCOMPARE(script->last().text, QStringLiteral("#7b68ee"));
        QCOMPARE(hex("ACCENT3")->text(), QStringLiteral("#7b68ee"));  // cancelled: nothing changed
        click(window, QStringLiteral("swatch_ACCENT3"));
        QCOMPARE(hex("ACCENT3")->text(), QStringLiteral("#123456"));
        // Accent box 2 shows ACCENT3.
        QCOMPARE(preview_pixel(true, 2), QColor(QStringLiteral("#123456")));
        // The swatch shows its colour through its style sheet.
        QVERIFY(find<QPushButton>(window, QStringLiteral("swatch_ACCENT3"))
                    ->styleSheet()
                    .contains(QStringLiteral("#123456")));
    }

    void saving_a_language_switches_every_tab_and_asks_nothing()
    {
        // A second tab, so the check over every tab covers more than one.
        app->_new_tab();
        CharacterTab* first = app->tabs()[0];
        // A name makes the character unsaved, to show that a language switch leaves character
        // state alone.
        first->state.char_name.set("Kara");
        open();
        find<QComboBox>(window, QStringLiteral("settings_language_combo"))
            ->setCurrentText(QStringLiteral("Français"));
        click(window, QStringLiteral("settings_save"));
        settle();
        // Save closes the window; the QPointer turning null shows it was also deleted.
        QTRY_VERIFY(!window);
        // The language takes effect at once, both in the rules and in the saved preferences.
        QCOMPARE(rules().LANG, std::string("fra"));
        QCOMPARE(_load_prefs().value("lang", std::string()), std::string("fra"));
        for (CharacterTab* tab : app->tabs())
            QCOMPARE(text_of(tab, QStringLiteral("page_button_0")), QStringLiteral("① Base"));
        QCOMPARE(text_of(app, QStringLiteral("btn_settings")), QStringLiteral("⚙ Réglages"));
        QCOMPARE(first->state.char_name.get(), std::string("Kara"));
        QVERIFY(first->state.unsaved());
        // A language change alone asks no restart question and restarts nothing.
        QVERIFY(script->of_kind(ScriptedDialogs::Kind::YesNo).isEmpty());
        QCOMPARE(restarts, 0);
    }

    void saving_a_scheme_asks_to_restart_naming_unsaved_characters_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("answer");
        // With unsaved false every tab is marked clean; answer is the reply the restart question
        // gets.
        QTest::newRow("unsaved, yes") << true << true;
        QTest::newRow("unsaved, no") << true << false;
        QTest::newRow("all saved, yes") << false << true;
    }
    void saving_a_scheme_asks_to_restart_naming_unsaved_characters()
    {
        QFETCH(bool, unsaved);
        QFETCH(bool, answer);
        app->_new_tab();
        app->tabs()[0]->state.char_name.set("Kara");
        // The second tab's empty name is listed as 'Unnamed' in the question.
        app->tabs()[1]->state.char_name.set("");
        for (CharacterTab* tab : app->tabs())
            if (!unsaved)
                tab->state.mark_clean();
        open();
        choose_scheme(QStringLiteral("ZARN Light"));
        // One queued answer for the restart question.
        script->yes_no_answers = {answer};
        click(window, QStringLiteral("settings_save"));
        settle();
        // The question starts with "Settings saved.", so the preferences are already written when
        // it is asked; QTRY_ waits for the file.
        QTRY_COMPARE(_load_prefs().value("scheme", std::string()), std::string("ZARN Light"));
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::YesNo);
        QCOMPARE(script->last().title, QStringLiteral("Restart Required"));
        // With unsaved tabs the question counts them (2 here), names them and warns that they will
        // be lost; with every tab saved it is the short form.
        QCOMPARE(script->last().text,
            unsaved
                ? QStringLiteral("Settings saved.\n\n2 character(s) have unsaved changes:\n'Kara', 'Unnamed'"
                                 "\n\nRestart now? Unsaved changes will be lost.")
                : QStringLiteral("Settings saved.\nRestart now to apply changes?"));
        // Only a Yes restarts, and here it only bumps the counter.
        QCOMPARE(restarts, answer ? 1 : 0);
    }

    void the_first_custom_save_stores_all_fourteen_roles()
    {
        open();
        choose_scheme(QStringLiteral("Custom"));
        retype(hex("GREEN"), QStringLiteral("#00ff00"));
        click(window, QStringLiteral("settings_save"));
        // Read right after the click with no settle, so the write is expected to happen within the
        // click.
        const auto prefs = _load_prefs();
        QCOMPARE(prefs["scheme"].get<std::string>(), std::string("Custom"));
        // A custom save stores all 14 roles, not only the edited GREEN; untouched roles carry Dark
        // Navy's values, such as RADIO_SEL #2a3f5f.
        QCOMPARE(prefs["custom_colours"].size(), size_t(14));
        QCOMPARE(prefs["custom_colours"]["GREEN"].get<std::string>(), std::string("#00ff00"));
        QCOMPARE(prefs["custom_colours"]["RADIO_SEL"].get<std::string>(), std::string("#2a3f5f"));
    }

    void choosing_a_builtin_scheme_keeps_the_stored_custom_colours()
    {
        // The stored file has an unknown "extra" key and a custom BG. BG is edited to #202020
        // while Custom is shown, then a built-in scheme is chosen.
        write_prefs("{\"lang\": \"eng\", \"extra\": 1, \"scheme\": \"Custom\", \"custom_colours\": {\"BG\": "
                    "\"#101010\"}}");
        open();
        retype(hex("BG"), QStringLiteral("#202020"));
        choose_scheme(QStringLiteral("Dark Navy"));
        click(window, QStringLiteral("settings_save"));
        // Only "scheme" changes: the key order, "extra" and the stored custom colours survive, and
        // the edit to #202020 is dropped.
        QCOMPARE(_load_prefs().dump(),
            std::string("{\"lang\":\"eng\",\"extra\":1,\"scheme\":\"Dark "
                        "Navy\",\"custom_colours\":{\"BG\":\"#101010\"}}"));
    }

    void cancel_stores_nothing()
    {
        open();
        choose_scheme(QStringLiteral("Custom"));
        retype(hex("BG"), QStringLiteral("#202020"));
        click(window, QStringLiteral("settings_cancel"));
        settle();
        QTRY_VERIFY(!window);
        // Cancel writes no preferences file at all, even after edits.
        QVERIFY(!std::filesystem::exists(PREFS_FILE()));
        QCOMPARE(restarts, 0);
    }

    // The scheme follows its radio buttons however they change: the accessibility
    // Toggle action (screen readers, voice control) and setChecked, not only clicks.
    void the_scheme_follows_every_way_a_button_changes_data()
    {
        QTest::addColumn<bool>("accessible");
        QTest::newRow("setChecked") << false;
        QTest::newRow("accessibility Toggle action") << true;
    }
    void the_scheme_follows_every_way_a_button_changes()
    {
        QFETCH(bool, accessible);
        open();
        auto* radio = find<QRadioButton>(
            window, QStringLiteral("scheme_%1").arg(scheme_index(QStringLiteral("High Contrast"))));
        // The Toggle action goes through the accessibility interface, not through mouse events.
        if (accessible) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(radio);
            QVERIFY(face && face->actionInterface());
            face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        } else {
            radio->setChecked(true);
        }
        QVERIFY(radio->isChecked());
        // scheme() follows the checked button whichever way it changed.
        QCOMPARE(window->scheme(), std::string("High Contrast"));
        QCOMPARE(preview_pixel(false, 0), QColor(QStringLiteral("#000000")));
        QVERIFY(window->restart_note()->isVisible());
        // A No answer, so the save completes without a restart.
        script->yes_no_answers = {false};
        click(window, QStringLiteral("settings_save"));
        QCOMPARE(_load_prefs().value("scheme", std::string()), std::string("High Contrast"));
    }

    // Preferences that cannot be written: the window says so with the reason instead
    // of "Settings saved ... Restart now?", applies nothing and stays open.
    void unwritable_preferences_say_the_settings_were_not_saved()
    {
        // A directory at the preferences path makes writing the file fail.
        std::filesystem::create_directories(PREFS_FILE());
        open();
        choose_scheme(QStringLiteral("ZARN Light"));
        find<QComboBox>(window, QStringLiteral("settings_language_combo"))
            ->setCurrentText(QStringLiteral("Français"));
        script->yes_no_answers = {true};
        click(window, QStringLiteral("settings_save"));
        settle();
        // The window must still exist; QTRY_ allows for a close that might come later.
        QTRY_VERIFY(window);
        QVERIFY(window->isVisible());
        // No restart question is asked; an error dialog naming the path comes instead.
        QVERIFY(script->of_kind(ScriptedDialogs::Kind::YesNo).isEmpty());
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Settings not saved"));
        QVERIFY2(script->last().text.startsWith(QStringLiteral("The settings could not be saved to\n")
                     + QString::fromStdString(PREFS_FILE().string())),
            qPrintable(script->last().text));
        QCOMPARE(restarts, 0);
        // Nothing is applied: the language stays English and the window's own prefs object stays
        // empty.
        QCOMPARE(rules().LANG, std::string("eng"));
        QCOMPARE(window->prefs().dump(), std::string("{}"));

        // Writable again: the same choices save.
        std::filesystem::remove(PREFS_FILE());
        script->yes_no_answers = {false};
        click(window, QStringLiteral("settings_save"));
        settle();
        // The same choices, still in the open window, now save, and the restart question follows.
        QTRY_COMPARE(_load_prefs().value("scheme", std::string()), std::string("ZARN Light"));
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::YesNo);
    }

    // With "Custom" open the window would be taller than a short screen: the custom
    // rows scroll so that the Save row stays on the screen.
    void a_short_screen_scrolls_the_custom_colours()
    {
        open();
        choose_scheme(QStringLiteral("Custom"));
        settle();
        // The available geometry leaves out areas the desktop reserves, such as panels.
        const QRect room = window->screen()->availableGeometry();
        auto* rows = window->custom_rows();
        QVERIFY(rows);
        auto* save = find<QWidget>(window, QStringLiteral("settings_save"));
        // The offscreen screen is shorter than the window with every custom row shown.
        if (room.height() >= 1000)
            QSKIP("the screen is tall enough for every row");
        // The offscreen platform draws no title bar; a real window manager adds one.
        constexpr int TITLE_BAR = 40;
        // The frame plus an assumed title bar must fit in the available height.
        QTRY_VERIFY2(window->frameGeometry().height() + TITLE_BAR <= room.height(),
            qPrintable(QStringLiteral("%1 > %2").arg(window->frameGeometry().height()).arg(room.height())));
        // mapToGlobal(0, height) is the row just below the button and bottom() is the last row
        // inside the screen, hence the + 1.
        QTRY_VERIFY(save->mapToGlobal(QPoint(0, save->height())).y() + TITLE_BAR <= room.bottom() + 1);
        // The custom rows have a scroll range, so they scroll instead of growing the window.
        QVERIFY(rows->verticalScrollBar()->maximum() > 0);
        // The last row can still be reached and edited.
        retype(hex("RED_C"), QStringLiteral("#123456"));
        // The edit reaches the window's custom colours, not just the field.
        QCOMPARE(*window->custom().find("RED_C"), std::string("#123456"));
        // Back to a built-in scheme the window is small again.
        choose_scheme(QStringLiteral("Dark Navy"));
        settle();
        QTRY_VERIFY(window->frameGeometry().height() + TITLE_BAR <= room.height());
    }

    // A restart starts the program with exactly the arguments it got, also those the
    // application object took out of argv for itself (-style, -platform, -display).
    void a_restart_passes_the_arguments_as_given()
    {
        // argv[0], the program name, is left out of the restart arguments. The rest come back in
        // order, including Qt's own -style and -platform and a file name with a blank, kept as one
        // argument.
        const char* argv[] = {"zarn2nd", "-style", "fusion", "-platform", "offscreen", "Kara Zed.json"};
        remember_arguments(6, argv);
        QCOMPARE(restart_arguments(),
            (QStringList{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("-platform"),
                QStringLiteral("offscreen"), QStringLiteral("Kara Zed.json")}));
        // This test process has no -style in its arguments, so the list above comes from
        // remember_arguments, not from QCoreApplication::arguments().
        QVERIFY(!QCoreApplication::arguments().contains(QStringLiteral("-style")));
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
