// The arsenal window: its list and rows (the weapon list editor), default names,
// save and load with the lenient reader, copies into the active character, the
// status texts with their timer, and closing that only hides the window.

#include "ShellTestSupport.h"

#include "editors/AdvDefPanel.h"
#include "output/ArsenalFile.h"
#include "ui/ColourScheme.h"
#include "ui/ScrollRegion.h"
#include "windows/ArsenalWindow.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

using namespace zarn;
using namespace zarn::shell_test;
using Kind = ScriptedDialogs::Kind;
using zarn::editors::AdvDefToggle;
using zarn::editors::build_adv_def_panel;

class ArsenalWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    ScriptedDialogs* script = nullptr;
    QPointer<ZARNApp> app;
    ArsenalWindow* arsenal = nullptr;

    QString status() { return text_of(arsenal, QStringLiteral("arsenal_status")); }
    // Rows made or re-shown by a rebuild get their place and show when the event loop
    // runs, as after any click of a player.
    void click_row(const QString& name)
    {
        QCoreApplication::processEvents();
        click(arsenal, name);
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const auto& w : *arsenal->arsenal())
            out.push_back(w->name.get());
        return out;
    }
    void write_file(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        click(app, QStringLiteral("btn_arsenal"));
        arsenal = app->findChild<ArsenalWindow*>(QStringLiteral("arsenal_window"));
        QVERIFY(arsenal);
        QVERIFY(arsenal->isVisible());
    }

    void cleanup()
    {
        discard_main_window(app);
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void a_new_arsenal_is_empty_and_names_new_weapons_by_count()
    {
        QCOMPARE(arsenal->windowTitle(), QStringLiteral("\u2694  The Arsenal"));
        QVERIFY(find<QLabel>(arsenal, QStringLiteral("arsenal_empty"))->isVisible());
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        QCOMPARE(names(), (std::vector<std::string>{"Weapon 1", "Weapon 2"}));
        QVERIFY(!find<QLabel>(arsenal, QStringLiteral("arsenal_empty"))->isVisible());
        QCOMPARE(status(), QStringLiteral("Added \"Weapon 2\"."));

        // Delete asks first; after deleting the first, the next new one is "Weapon 2".
        click_row(QStringLiteral("weapon_delete_0"));
        QCOMPARE(script->last().kind, Kind::YesNo);
        QVERIFY(script->last().warning_icon);
        QCOMPARE(script->last().text, QStringLiteral("Remove \"Weapon 1\" from the Arsenal?"));
        QCOMPARE(names().size(), 2u);
        script->yes_no_answers.push_back(true);
        click_row(QStringLiteral("weapon_delete_0"));
        QCOMPARE(names(), (std::vector<std::string>{"Weapon 2"}));
        QCOMPARE(status(), QStringLiteral("Removed \"Weapon 1\"."));
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        QCOMPARE(names(), (std::vector<std::string>{"Weapon 2", "Weapon 2"}));

        // The add form: a name of spaces only gets the default name.
        retype(find<QWidget>(arsenal, QStringLiteral("weapon_form_name")), QStringLiteral("   "));
        click(arsenal, QStringLiteral("weapon_add_button"));
        QCOMPARE(names().back(), std::string("Weapon 3"));
        QCOMPARE(status(), QStringLiteral("Added \"Weapon 3\"."));
    }

    void save_then_load_gives_the_same_list()
    {
        auto lance = std::make_shared<WeaponEntry>();
        lance->name.set("Lance");
        lance->level.set("abc");
        lance->advantages = {WeaponModRef("Devastating", 2), WeaponModRef("Burning", 1)};
        lance->defects = {WeaponModRef("Fragile", 1)};
        arsenal->arsenal()->push_back(lance);
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        const nlohmann::ordered_json before = arsenal_to_json(*arsenal->arsenal());

        const QString path = sandbox->path(QStringLiteral("mine.json"));
        script->file_answers.push_back(path);
        click(arsenal, QStringLiteral("arsenal_save"));
        QCOMPARE(script->last().kind, Kind::SaveFile);
        QCOMPARE(script->last().title, QStringLiteral("Save Arsenal"));
        QCOMPARE(script->last().options.proposed_name, QStringLiteral("arsenal.json"));
        QCOMPARE(status(), QStringLiteral("Saved 2 weapon(s)."));

        arsenal->arsenal()->clear();
        script->file_answers.push_back(path);
        click(arsenal, QStringLiteral("arsenal_load"));
        QCOMPARE(script->last().title, QStringLiteral("Load Arsenal"));
        // Open starts with no name typed (one that may not exist would disable it).
        QVERIFY(script->last().options.proposed_name.isEmpty());
        QVERIFY(arsenal_to_json(*arsenal->arsenal()) == before);
        QCOMPARE(status(), QStringLiteral("Loaded 2 weapon(s)."));
        QVERIFY(find<QWidget>(arsenal, QStringLiteral("weapon_row_1"))->isVisible());
    }

    void damaged_files_leave_the_arsenal_as_it_was()
    {
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        const QString broken = sandbox->path(QStringLiteral("broken.json"));
        write_file(broken, "{\"arsenal\": [");
        script->file_answers.push_back(broken);
        click(arsenal, QStringLiteral("arsenal_load"));
        QCOMPARE(script->last().kind, Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Error"));
        QVERIFY(script->last().text.startsWith(QStringLiteral("Error:\n")));
        const QString wrong = sandbox->path(QStringLiteral("wrong.json"));
        write_file(wrong, "{\"arsenal\": {\"name\": \"x\"}}");
        script->file_answers.push_back(wrong);
        click(arsenal, QStringLiteral("arsenal_load"));
        QCOMPARE(script->last().text, QStringLiteral("Invalid arsenal file."));
        QCOMPARE(names(), (std::vector<std::string>{"Weapon 1"}));

        // A bare array with a weapon of only a name loads with the defaults.
        const QString bare = sandbox->path(QStringLiteral("bare.json"));
        write_file(bare, "[{\"name\": \"Solo\"}, 3]");
        script->file_answers.push_back(bare);
        click(arsenal, QStringLiteral("arsenal_load"));
        QCOMPARE(names(), (std::vector<std::string>{"Solo"}));
        const WeaponEntry& solo = *(*arsenal->arsenal())[0];
        QCOMPARE(solo.level.get(), std::string("1"));
        QCOMPARE(solo.modifier.get(), std::string("0"));
        QVERIFY(!solo.gear.get());
    }

    void copies_into_the_active_character_are_independent()
    {
        CharacterTab* tab = app->active_tab();
        tab->state.mark_clean();
        auto lance = std::make_shared<WeaponEntry>();
        lance->name.set("Lance");
        lance->advantages = {WeaponModRef("Devastating", 2)};
        arsenal->arsenal()->push_back(lance);
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        click_row(QStringLiteral("weapon_action_0"));
        QCOMPARE(tab->state.weapons->size(), 1u);
        QVERIFY(tab->state.unsaved());
        QCOMPARE(status(), QStringLiteral("\"Lance\" copied to New Character."));
        const WeaponEntryPtr copy = (*tab->state.weapons)[0];
        QVERIFY(copy.get() != lance.get());
        lance->name.set("Renamed");
        lance->advantages.clear();
        QCOMPARE(copy->name.get(), std::string("Lance"));
        QCOMPARE(copy->advantages.size(), 1u);

        tab->state.char_name.set("");
        click_row(QStringLiteral("weapon_action_1"));
        QCOMPARE(status(), QStringLiteral("\"Weapon 2\" copied to the character."));
        QCOMPARE(tab->state.weapons->size(), 2u);
    }

    void a_copy_refreshes_the_character_once()
    {
        CharacterTab* tab = app->active_tab();
        tab->state.mark_clean();
        arsenal->arsenal()->push_back(std::make_shared<WeaponEntry>());
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        int refreshes = 0;
        bool marked_at_refresh = false;
        QObject counting;  // the connection ends with this test function
        connect(tab, &CharacterTab::refreshed, &counting, [&] {
            ++refreshes;
            marked_at_refresh = tab->state.unsaved();
        });
        click_row(QStringLiteral("weapon_action_0"));
        QCOMPARE(tab->state.weapons->size(), 1u);
        QCOMPARE(refreshes, 1);
        QVERIFY(marked_at_refresh);
        QVERIFY(tab->tab_label().endsWith(QStringLiteral(" •")));
    }

    void copying_without_a_character_warns()
    {
        ArsenalWindow lonely(nullptr);
        lonely.show();
        lonely._quick_add();
        QCoreApplication::processEvents();
        QTest::mouseClick(
            lonely.findChild<QAbstractButton*>(QStringLiteral("weapon_action_0")), Qt::LeftButton);
        QCOMPARE(script->last().kind, Kind::Warning);
        QCOMPARE(script->last().title, QStringLiteral("No Character"));
        QCOMPARE(script->last().text,
            QStringLiteral("No character tab is open.\nOpen or create a character first."));
    }

    void the_status_clears_itself_unless_replaced()
    {
        // "second" replaces "first" halfway through the first one's time: it is
        // cleared a whole period after it was set, not when the first timer runs out.
        constexpr int period = ArsenalWindow::STATUS_CLEAR_MS;
        QElapsedTimer clock;
        clock.start();
        qint64 second_at = -1;
        arsenal->_set_status(QStringLiteral("first"));
        QTimer::singleShot(period / 2, arsenal, [&] {
            arsenal->_set_status(QStringLiteral("second"));
            second_at = clock.elapsed();
        });
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("second"), 2 * period);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QString(), 2 * period);
        // Timers may run a little early, never much: the first one would have cleared
        // it about half a period after "second".
        QVERIFY2(clock.elapsed() - second_at >= period * 3 / 4,
            qPrintable(QString::number(clock.elapsed() - second_at)));
    }

    void closing_hides_and_the_button_shows_the_same_list()
    {
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        arsenal->close();
        QVERIFY(!arsenal->isVisible());
        click(app, QStringLiteral("btn_arsenal"));
        QCOMPARE(app->findChildren<ArsenalWindow*>().size(), 1);
        QVERIFY(arsenal->isVisible());
        QCOMPARE(names(), (std::vector<std::string>{"Weapon 1"}));

        // A language switch re-texts the window and keeps the list.
        QVERIFY(app->switch_language("fra"));
        QCoreApplication::processEvents();
        QCOMPARE(names(), (std::vector<std::string>{"Weapon 1"}));
        QVERIFY(find<QWidget>(arsenal, QStringLiteral("weapon_row_0"))->isVisible());
    }

    // One scroll bar: the window's region scrolls the form and all rows together, the
    // rows have none of their own. At the minimum size with the staging panel open, the
    // last row is reached by scrolling the window's region to its end.
    void form_and_rows_scroll_together_under_one_scroll_bar()
    {
        for (int i = 0; i < 6; ++i)
            click(arsenal, QStringLiteral("arsenal_quick_add"));
        arsenal->resize(arsenal->minimumSize());
        click(arsenal, QStringLiteral("weapon_form_adv_def"));
        QVERIFY(find<QWidget>(arsenal, QStringLiteral("weapon_form_panel"))->isVisible());
        auto* rows = find<ScrollRegion>(arsenal, QStringLiteral("weapon_rows_region"));
        QWidget* last_row = find<QWidget>(arsenal, QStringLiteral("weapon_row_5"));
        // The rows' region is as high as all its rows, so it never scrolls.
        QTRY_VERIFY(last_row->isVisible());
        QTRY_VERIFY(last_row->mapTo(rows->inner(), QPoint(0, last_row->height())).y() <= rows->height());
        QCOMPARE(rows->canvas()->verticalScrollBar()->maximum(), 0);
        QVERIFY(!rows->canvas()->verticalScrollBar()->isVisible());

        auto* region = find<ScrollRegion>(arsenal, QStringLiteral("arsenal_region"));
        QScrollBar* bar = region->canvas()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QWidget* view = region->canvas()->viewport();
        QTRY_VERIFY(view->rect().contains(QRect(last_row->mapTo(view, QPoint(0, 0)), last_row->size())));
        // The window shows the region's scroll bar alone (beside the advantage/defect
        // list of the open staging panel, a list box of its own).
        QWidget* panel = find<QWidget>(arsenal, QStringLiteral("weapon_form_panel"));
        int shown_bars = 0;
        for (QScrollBar* any : arsenal->findChildren<QScrollBar*>())
            if (any->isVisible() && any->orientation() == Qt::Vertical && !panel->isAncestorOf(any))
                ++shown_bars;
        QCOMPARE(shown_bars, 1);
    }

    // The arsenal opens beside the main window where the screen has room, otherwise
    // centred on it; never at the screen's corner.
    void the_window_opens_beside_or_centred_on_the_main_window()
    {
        const QRect screen = app->screen()->availableGeometry();
        const auto place = [&](const QRect& main_at) {
            app->setGeometry(main_at);
            arsenal->place_beside(*app);
            return arsenal->frameGeometry();
        };
        // Room on the right of a small main window at the left of the screen.
        app->setMinimumSize(100, 100);
        arsenal->setMinimumSize(100, 100);
        arsenal->resize(200, 300);
        const QRect left_main(screen.left() + 10, screen.top() + 40, 300, 300);
        QRect at = place(left_main);
        QVERIFY2(at.left() > app->frameGeometry().right(), qPrintable(QString::number(at.left())));
        QCOMPARE(at.top(), app->frameGeometry().top());
        // Room only on the left.
        at = place(QRect(screen.right() - 310, screen.top() + 40, 300, 300));
        QVERIFY(at.right() < app->frameGeometry().left());
        // No room beside: centred on the main window.
        at = place(QRect(screen.left(), screen.top(), screen.width(), screen.height()));
        QVERIFY(qAbs(at.center().x() - app->frameGeometry().center().x()) <= 2);
        QVERIFY(qAbs(at.center().y() - app->frameGeometry().center().y()) <= 2);
    }

    // The desktop opens arsenal files with the program: one handed to it as a file to
    // open loads into the arsenal window, not as a character.
    void an_arsenal_file_opened_by_the_program_goes_to_the_arsenal()
    {
        arsenal->close();
        const QString path = sandbox->path(QStringLiteral("blades.json"));
        write_file(path, "{\n  \"arsenal\": [{\"name\": \"Lance\"}, {\"name\": \"Sabre\"}]\n}\n");
        const auto tabs = app->tabs().size();
        app->open_character_files({path});
        QTRY_VERIFY(arsenal->isVisible());
        QCOMPARE(names(), (std::vector<std::string>{"Lance", "Sabre"}));
        QCOMPARE(status(), QStringLiteral("Loaded 2 weapon(s)."));
        QCOMPARE(app->tabs().size(), tabs);
        QVERIFY(app->tabs()[0]->untouched());
    }

    // The level arrows of the advantage/defect panel stand in a CARD area and read on
    // it in every scheme (they were black on the dark rows, and missing in High
    // Contrast).
    void adv_def_level_arrows_read_on_every_scheme_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("Dark Navy") << QStringLiteral("Dark Navy");
        QTest::newRow("High Contrast") << QStringLiteral("High Contrast");
        QTest::newRow("ZARN Light") << QStringLiteral("ZARN Light");
    }
    void adv_def_level_arrows_read_on_every_scheme()
    {
        QFETCH(QString, scheme);
        _apply_scheme_dict(*builtin_scheme(scheme.toStdString()));
        auto lance = std::make_shared<WeaponEntry>();
        lance->advantages = {WeaponModRef("Devastating", 2)};
        QWidget holder;
        holder.resize(500, 200);
        build_adv_def_panel(&holder, lance, colours().ROW_ALT, {});
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        auto* spin = find<QSpinBox>(&holder, QStringLiteral("adv_level_Devastating"));
        QVERIFY(spin);
        const QImage image = spin->grab().toImage();
        const QColor card(colours().CARD);
        QCOMPARE(image.pixelColor(image.width() - 2, 1), card);
        int light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() * 2 / 3; x < image.width(); ++x)
                light += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
        QVERIFY2(light >= 6, qPrintable(QString::number(light)));
        _apply_scheme_dict(*builtin_scheme("Dark Navy"));
    }

    // A long advantage/defect summary on a row is cut with "…" and the whole of it is
    // the toggle's tooltip; a short one is shown whole, without a tooltip.
    void a_long_adv_def_summary_is_elided_with_a_tooltip()
    {
        auto lance = std::make_shared<WeaponEntry>();
        lance->name.set("Lance");
        for (int i = 0; i < 20; ++i)
            lance->advantages.emplace_back("Devastating", 1);
        arsenal->arsenal()->push_back(lance);
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        auto* long_one = find<AdvDefToggle>(arsenal, QStringLiteral("weapon_adv_def_0"));
        auto* short_one = find<AdvDefToggle>(arsenal, QStringLiteral("weapon_adv_def_1"));
        QVERIFY(long_one && short_one);
        QVERIFY(long_one->text().endsWith(QStringLiteral("Devastating, Devastating  [+20]")));
        // Cut once the row has its width.
        QTRY_VERIFY(long_one->elided());
        QCOMPARE(long_one->toolTip(), long_one->text());
        QCOMPARE(long_one->accessibleName(), long_one->text());
        // The toggle stays within its row.
        QWidget* row = find<QWidget>(arsenal, QStringLiteral("weapon_row_0"));
        QVERIFY(long_one->mapTo(row, QPoint(long_one->width(), 0)).x() <= row->width());
        QVERIFY(!short_one->elided());
        QVERIFY(short_one->toolTip().isEmpty());
    }
};

QTEST_MAIN(ArsenalWindowTest)
#include "arsenal_window_test.moc"
