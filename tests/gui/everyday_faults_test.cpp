// Faults a new player meets on an ordinary day: the notes field at the bottom of the
// window, the arsenal's new weapons and its starter file, texts that must follow the
// language, the toolkit's own settings in a packaged run, colours that ran together,
// the Summary page in a right-to-left language.

#include "BuildPaths.h"
#include "ShellTestSupport.h"

#include "startup/Prefs.h"
#include "ui/ColourScheme.h"
#include "ui/FlatButton.h"
#include "ui/Look.h"
#include "ui/NotesField.h"
#include "ui/ScrollRegion.h"
#include "ui/ToolkitSettings.h"
#include "ui/WidgetKit.h"
#include "windows/ArsenalWindow.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>

using namespace zarn;
using namespace zarn::shell_test;

namespace {

// Returns the object name of the widget with keyboard focus, or an empty string when nothing has
// focus, so QTRY_COMPARE can poll it without a null check.
QString focused_name()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

// Whether the widget's rectangle (or the part given, in its coordinates) is shown in
// every scroll area around it.
bool in_sight(QWidget* widget, QRect part = {})
{
    // A null rectangle means the whole widget; the notes test instead passes the caret's rectangle
    // with the field's viewport as the widget.
    if (part.isNull())
        part = widget->rect();
    // Climbs through every ancestor, but only QScrollArea ancestors (and their subclasses) are
    // checked, so each such area around the widget must show the part.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area)
            continue;
        // Maps the part's top-left corner into the area's viewport and keeps its size; containment
        // then fails if even one pixel of the part is cut off by the viewport edge.
        const QRect in_view(widget->mapTo(area->viewport(), part.topLeft()), part.size());
        if (!area->viewport()->rect().contains(in_view))
            return false;
    }
    // A widget with no scroll area above it counts as in sight.
    return true;
}

// Builds a prefs object holding only the scheme name, turns it into the scheme's colours, applies
// them, and then calls setup_widget_kit once the colours are in place.
void use_scheme(const char* name)
{
    nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    prefs["scheme"] = name;
    _apply_scheme_dict(_scheme_colours(prefs));
    setup_widget_kit();
}

// Copies the current rule tables, overrides only the given UI keys and installs the copy; keys not
// listed keep their texts. The texts test calls it before open_app, so the window is built from
// the overridden texts.
void set_texts(const std::vector<std::pair<std::string, std::string>>& texts)
{
    RuleTables tables = rules();
    for (const auto& [key, text] : texts)
        tables.UI.set(key, text);
    set_rules(std::move(tables));
}

}  // namespace

// Each test gets a fresh Sandbox, English texts and scripted dialogs in init. Cleanup resets the
// window, the layout direction, the dialogs, the scheme and the sandbox, so tests do not depend on
// their order.
class EverydayFaultsTest : public QObject {
    Q_OBJECT

private:
    // Holds the test's folders; cleanup resets it last, after the window that uses them is gone.
    std::unique_ptr<Sandbox> sandbox;
    // Records every dialog call and hands out the answers queued in yes_no_answers and
    // file_answers.
    ScriptedDialogs* script = nullptr;
    // A QPointer so it reads null once the window is deleted, for example by discard_main_window.
    QPointer<ZARNApp> app;

    // Sizes, shows and activates the window, then waits until it is active so that focus and key
    // events reach it; a failed QVERIFY here returns only from this helper, not from the calling
    // test.
    void open_app()
    {
        app = new ZARNApp;
        app->resize(1100, 640);
        app->show();
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app));
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        // Every test starts in English, whatever language an earlier test switched to.
        QVERIFY(use_language("eng"));
        script = script_dialogs();
    }

    void cleanup()
    {
        discard_main_window(app);
        // The mirrored-layout test changes the application-wide direction, and the colour test
        // changes the scheme on every data row, so both are put back here for the tests that
        // follow.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        set_dialogs(nullptr);
        use_scheme("Dark Navy");
        sandbox.reset();
    }

    void the_page_follows_the_notes_being_typed()
    {
        open_app();
        CharacterTab* tab = app->active_tab();
        auto* notes = find<NotesField>(tab, QStringLiteral("notes_equip_notes"));
        QVERIFY(notes);
        // Tab focus gives the field the keyboard before typing, so keyClicks land in it.
        notes->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 12; ++i) {
            QTest::keyClicks(notes, QStringLiteral("line %1").arg(i));
            QTest::keyClick(notes, Qt::Key_Return);
            // Letting events run allows any scrolling that follows the caret to finish before
            // in_sight checks the caret.
            QApplication::processEvents();
            // The line being typed is on screen...
            QVERIFY2(in_sight(notes->viewport(), notes->cursorRect()), qPrintable(QString::number(i)));
        }
        QTest::keyClicks(notes, QStringLiteral("last"));
        QApplication::processEvents();
        QVERIFY(in_sight(notes->viewport(), notes->cursorRect()));
        // ... and with room for all its lines the field shows its first line.
        QCOMPARE(notes->shown_lines(), 13);
        // After twelve typed lines plus "last" the field shows 13 lines, and a scroll value of 0
        // means the field itself never scrolled; only the page around it moved to keep the caret
        // in view.
        QCOMPARE(notes->verticalScrollBar()->value(), 0);
    }

    void a_new_arsenal_weapon_is_shown_with_the_focus()
    {
        open_app();
        click(app, QStringLiteral("btn_arsenal"));
        auto* arsenal = app->findChild<ArsenalWindow*>(QStringLiteral("arsenal_window"));
        QVERIFY(arsenal);
        arsenal->resize(560, 480);
        arsenal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(arsenal));
        // Each quick add must give focus to the new row's name field, named weapon_name_0 for the
        // first one; QTRY_ waits because focus and scrolling may arrive after the click returns.
        for (int i = 0; i < 12; ++i) {
            click(arsenal, QStringLiteral("arsenal_quick_add"));
            QTRY_COMPARE(focused_name(), QStringLiteral("weapon_name_%1").arg(i));
            QTRY_VERIFY2(in_sight(QApplication::focusWidget()), qPrintable(QString::number(i)));
        }
        // The form's "+ Add to Arsenal" as well.
        retype(find<QLineEdit>(arsenal, QStringLiteral("weapon_form_name")), QStringLiteral("Lance"));
        click(arsenal, QStringLiteral("weapon_add_button"));
        // After twelve quick adds, the weapon added from the form is the thirteenth row, index 12.
        QTRY_COMPARE(focused_name(), QStringLiteral("weapon_name_12"));
        QCOMPARE(static_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("Lance"));
        QTRY_VERIFY(in_sight(QApplication::focusWidget()));
    }

    void the_arsenal_opens_with_the_installed_starter_arsenal()
    {
        // The starter arsenal is copied from the source tree into the sandbox's arsenal folder
        // before the window opens.
        QVERIFY(QDir().mkpath(QString::fromStdString(sandbox->folders.arsenal_dir.string())));
        QVERIFY(QFile::copy(QStringLiteral(ZARN_SOURCE_DIR "/ZARN2nd_Native_Arsenal.json"),
            QString::fromStdString((sandbox->folders.arsenal_dir / "ZARN2nd_Native_Arsenal.json").string())));
        open_app();
        click(app, QStringLiteral("btn_arsenal"));
        auto* arsenal = app->findChild<ArsenalWindow*>(QStringLiteral("arsenal_window"));
        QVERIFY(arsenal);
        QVERIFY(!arsenal->arsenal()->empty());
        QVERIFY(!find<QWidget>(arsenal, QStringLiteral("arsenal_empty"))->isVisible());
        // No recorded dialog calls means loading the starter file raised no prompt or error
        // message.
        QVERIFY(script->calls.isEmpty());
    }

    void texts_follow_the_language_in_force()
    {
        // Each overridden key gets a distinct "T-" marker, so every check below shows which key a
        // shown text came from.
        set_texts({{"dlg_save_character", "T-save-dialog"}, {"msg_saved_title", "T-saved"},
            {"msg_character_saved", "T-character-saved:"}, {"btn_save", "T-tab-save"},
            {"settings_btn_save", "T-settings-save"}, {"btn_add", "T-add"}, {"new_character_name", "T-new"},
            {"scheme_high_contrast", "T-high"}, {"colour_accent2", "T-accent2"},
            {"label_sp_spent", "T-sp-spent"}, {"section_combat_skills", "T-combat"},
            {"dlg_load_mecha", "T-load-mecha"}, {"unnamed", "T-unnamed"}});
        open_app();
        CharacterTab* tab = app->active_tab();
        QCOMPARE(tab->state.char_name.get(), std::string("T-new"));
        QCOMPARE(tab->tab_label(), QStringLiteral("T-new"));
        QCOMPARE(text_of(tab, QStringLiteral("btn_save")), QStringLiteral("T-tab-save"));
        QCOMPARE(text_of(tab->page(1), QStringLiteral("add_button")), QStringLiteral("T-add"));
        tab->state.char_name.set("");
        // With an empty name the tab label falls back to the "unnamed" text.
        QCOMPARE(tab->tab_label(), QStringLiteral("T-unnamed •"));
        click(app, QStringLiteral("btn_new_tab"));
        // The "no" answer is queued before the click, so the scripted close prompt declines and
        // tab 0 stays open; its text is checked next.
        script->yes_no_answers.push_back(false);
        click(app, QStringLiteral("tab_close_0"));
        QApplication::processEvents();
        QCOMPARE(
            script->last().text, QStringLiteral("'T-unnamed' has unsaved changes.\nClose without saving?"));
        tab->state.char_name.set("T-new");
        app->_switch_to(0);
        // Clearing the recorded calls makes calls.first() below the save file dialog rather than
        // the earlier close prompt.
        script->calls.clear();

        const QString path = sandbox->path(QStringLiteral("c.json"));
        // The queued path answers the save dialog, so the save goes ahead and the "saved" message
        // follows it.
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_save"));
        QCOMPARE(script->calls.first().options.title, QStringLiteral("T-save-dialog"));
        QCOMPARE(script->last().title, QStringLiteral("T-saved"));
        QVERIFY(script->last().text.startsWith(QStringLiteral("T-character-saved:\n")));
        click(tab, QStringLiteral("btn_load_mecha"));
        QCOMPARE(script->last().options.title, QStringLiteral("T-load-mecha"));

        // A Blades level gives the combat skills section of the Summary something to show, so its
        // heading text can be checked.
        tab->state.combat_levels.find("Blades")->get()->set(1);
        tab->show_page(5);
        QStringList summary;
        for (const SummaryText& text : summary_texts(tab->page(5)))
            summary << text.text;
        QVERIFY(summary.contains(QStringLiteral("T-sp-spent")));
        QVERIFY(summary.contains(QStringLiteral("T-combat")));

        click(app, QStringLiteral("btn_settings"));
        QWidget* settings = app->settings_window();
        QVERIFY(settings);
        QCOMPARE(text_of(settings, QStringLiteral("settings_save")), QStringLiteral("T-settings-save"));
        QCOMPARE(text_of(settings, QStringLiteral("scheme_4")), QStringLiteral("T-high"));
        QStringList labels;
        for (QLabel* label : settings->findChildren<QLabel*>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("T-accent2")));
        settings->close();
    }

    // At the smallest window size, in the shipped French texts (among the longest),
    // every one-line text on every page is shown whole, or elided with the whole text
    // in its tooltip.
    void texts_are_whole_at_the_smallest_window_in_french()
    {
        const QString config = QString::fromStdString(sandbox->folders.config_dir.string());
        // Any French file already in the sandbox config is removed first, because QFile::copy does
        // not overwrite an existing file.
        QFile::remove(config + QStringLiteral("/zarn2nd_config_fra.toml"));
        QVERIFY(QFile::copy(QStringLiteral(ZARN_SOURCE_DIR "/language_files/zarn2nd_config_fra.toml"),
            config + QStringLiteral("/zarn2nd_config_fra.toml")));
        QVERIFY(use_language("fra"));
        open_app();
        CharacterTab* tab = app->active_tab();
        tab->state.cp_total.set("40");
        tab->state.body.set("30");  // over the budget: the status line's longest text
        QStringList cut;
        for (int page = 0; page < 6; ++page) {
            tab->show_page(page);
            QApplication::processEvents();
            // findChildren searches the whole window, so labels outside the page are checked too;
            // hidden, word-wrapping, empty and rich-text labels are skipped, since their width is
            // not that of their plain text.
            for (QLabel* label : app->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()
                    || label->textFormat() == Qt::RichText || label->text().contains(QLatin1Char('<')))
                    continue;
                // Each line of a multi-line label is measured on its own, with one pixel of slack
                // for rounding.
                for (const QString& line : label->text().split(QLatin1Char('\n')))
                    if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width() + 1)
                        cut << label->objectName() + QStringLiteral(": ") + line;
            }
            for (FlatButton* button : app->findChildren<FlatButton*>()) {
                if (!button->isVisible() || button->text().isEmpty())
                    continue;
                // A button passes if its text fits in the contents rectangle, or if its tooltip
                // holds the whole text, as for an elided text.
                const int room = button->contentsRect().width();
                if (button->fontMetrics().horizontalAdvance(button->text()) > room
                    && button->toolTip() != button->text())
                    cut << button->objectName() + QStringLiteral(": ") + button->text();
            }
        }
        // The same label or button is seen on each of the six pages, so repeated reports are
        // merged.
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    // A long name, with or without spaces, wraps in the Summary page's heading
    // rather than running off the page.
    void a_long_name_wraps_in_the_summary_heading()
    {
        open_app();
        CharacterTab* tab = app->active_tab();
        // One line of the 16-point bold font; a heading more than two such lines tall has wrapped
        // onto three or more lines.
        const int line = QFontMetrics(look::georgia(16, true)).height();
        for (const std::string& name :
            {std::string(300, 'W'), std::string("Kara ") + std::string(200, 'x')}) {
            tab->state.char_name.set(name);
            tab->show_page(5);
            QApplication::processEvents();
            const std::vector<SummaryText> texts = summary_texts(tab->page(5));
            QVERIFY(!texts.empty());
            const SummaryText& heading = texts.front();
            QCOMPARE(heading.text, QString::fromStdString(name));
            QVERIFY2(heading.rect.right() < app->width(), qPrintable(QString::number(heading.rect.right())));
            QVERIFY(heading.rect.height() > 2 * line);
        }
        // A row's name and level columns hold a long custom name and a huge level whole:
        // the text wraps inside its column and the row grows, overlapping nothing.
        const std::string custom = "Aura of the " + std::string(40, 'W') + " that never ends";
        auto entry = std::make_shared<LevelledEntry>("Tough", Number::integer(2), custom);
        entry->level.set("123456789012345678901234567890");
        tab->state.attributes->push_back(entry);
        tab->show_page(0);
        // Showing another page and then the Summary again makes it show the newly added entry.
        tab->show_page(5);
        QApplication::processEvents();
        const std::vector<SummaryText> texts = summary_texts(tab->page(5));
        int whole = 0;
        // Only the custom name and the huge level are checked; each must be taller than one
        // 9-point line, end inside the window, and overlap no other Summary text.
        for (const SummaryText& text : texts) {
            if (text.text != QString::fromStdString(custom)
                && !text.text.endsWith(QLatin1String("1234567890")))
                continue;
            QVERIFY2(text.rect.height() > QFontMetrics(look::georgia(9)).height(), qPrintable(text.text));
            QVERIFY(text.rect.right() < app->width());
            for (const SummaryText& other : texts)
                QVERIFY2(&other == &text || !other.rect.intersects(text.rect), qPrintable(other.text));
            ++whole;
        }
        // Exactly two texts matched: the name and the level.
        QCOMPARE(whole, 2);
    }

    void the_toolkit_keeps_its_settings_in_a_packaged_folder()
    {
        // The development folders are kept so they can be put back once the packaged run has been
        // checked.
        const Folders development = sandbox->folders;
        Folders packaged = Folders::packaged_run(sandbox->dir.path().toStdString());
        set_folders(packaged);
        keep_toolkit_settings_in_bundle();
        const QString config = QString::fromStdString(packaged.config_dir.string());
        // Both the native and the INI settings of the "QtProject" organisation must resolve to
        // files under the packaged config folder.
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings qt_settings(format, QSettings::UserScope, QStringLiteral("QtProject"));
            QVERIFY2(qt_settings.fileName().startsWith(config), qPrintable(qt_settings.fileName()));
        }
        set_folders(development);
    }

    void colours_that_ran_together_are_told_apart_data()
    {
        QTest::addColumn<QString>("scheme");
        // One data row per scheme in SCHEMES(), named after the scheme.
        for (const auto& [name, scheme] : SCHEMES())
            QTest::newRow(name.c_str()) << QString::fromStdString(name);
    }

    void colours_that_ran_together_are_told_apart()
    {
        QFETCH(QString, scheme);
        // The scheme is applied before the window is built, so the window takes that scheme's
        // colours.
        use_scheme(scheme.toStdString().c_str());
        open_app();
        CharacterTab* tab = app->active_tab();
        // The Arsenal button stands out from the top bar.
        auto* arsenal = find<FlatButton>(app, QStringLiteral("btn_arsenal"));
        QVERIFY(arsenal->colours().background != QColor(colours().CARD));
        // "+ Add" does not wear the colour of the delete buttons beside it.
        auto* add = tab->page(1)->findChild<FlatButton*>(QStringLiteral("add_button"));
        QVERIFY(add);
        QVERIFY(add->colours().background != QColor(colours().RED_C));
        // An exceeded budget: the status line turns to the warning colour.
        auto* status = find<QLabel>(tab, QStringLiteral("status_line"));
        // Within the budget the status line uses the dim text colour.
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(colours().TEXT_DIM));
        retype(find<QLineEdit>(tab, QStringLiteral("cp_total_entry")), QStringLiteral("0"));
        // A total of 0 and a body of 9 exceed the budget, so the status line must say OVER and
        // turn to RED_C.
        tab->state.body.set("9");
        QVERIFY(status->text().contains(QStringLiteral("OVER")));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(colours().RED_C));
    }

    void a_language_switch_rebuilds_the_tabs_not_shown_when_they_are_shown()
    {
        open_app();
        CharacterTab* first = app->active_tab();
        first->state.char_name.set("Kara");
        click(app, QStringLiteral("btn_new_tab"));
        CharacterTab* second = app->active_tab();
        // The QPointer turns null when the first tab's core page is deleted by a rebuild.
        QPointer<CharacterPage> old_core = first->page(0);

        QVERIFY(app->switch_language("fra"));
        // The tab on screen is rebuilt at once; the hidden first tab only marks its pages as
        // waiting.
        QVERIFY(!second->pages_wait_for_language());
        QVERIFY(first->pages_wait_for_language());
        // The navigation bar and the status line change at once; the pages wait.
        QCOMPARE(text_of(first, QStringLiteral("btn_save")), QStringLiteral("💾 Enregistrer"));
        QVERIFY(text_of(first, QStringLiteral("status_line")).startsWith(QStringLiteral("PP")));
        QVERIFY(old_core);
        QCOMPARE(text_of(second, QStringLiteral("btn_save")), QStringLiteral("💾 Enregistrer"));

        // Showing the first tab rebuilds its pages: the old core page is deleted, the character's
        // name is kept, and no busy cursor is left behind.
        app->_switch_to(0);
        QVERIFY(!first->pages_wait_for_language());
        QVERIFY(old_core.isNull());
        QCOMPARE(first->state.char_name.get(), std::string("Kara"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // Switching back to English leaves the language as the following tests expect.
        QVERIFY(app->switch_language("eng"));
    }

    void the_summary_page_reads_from_the_right_in_a_mirrored_layout()
    {
        open_app();
        // After the window is made: it sets the direction of the language in force.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        CharacterTab* tab = app->active_tab();
        tab->state.char_name.set("Kara");
        tab->show_page(5);
        QApplication::processEvents();
        const std::vector<SummaryText> texts = summary_texts(tab->page(5));
        QVERIFY(!texts.empty());
        QCOMPARE(texts.front().text, QStringLiteral("Kara"));
        // A Latin name stands at the right like the rows around it, 16 px in.
        auto* rows = tab->page(5)->findChild<QWidget*>(QStringLiteral("summary_body"));
        // rect.right() is the last pixel, so right() + 1 is the edge; with a body 800 px wide the
        // heading must end at 784, 16 px in from the right.
        QCOMPARE(texts.front().rect.right() + 1, rows->width() - 16);
        QVERIFY(texts.front().rect.left() > rows->width() / 2);
    }
};

// QTEST_MAIN creates a full QApplication, which these tests need for windows, focus and painting.
QTEST_MAIN(EverydayFaultsTest)
#include "everyday_faults_test.moc"
