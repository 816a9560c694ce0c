// The program driven by the keyboard alone: a character made from start-up with an
// attribute, a weapon and a skill, saved, and the tabs switched; every flat button a
// Tab stop with a visible focus ring in every colour scheme; focus kept in sight in
// scrolling pages; Tab in reading order, mirrored layouts too; the mirrored tab bar.

#include "ShellTestSupport.h"

#include "app/ProgramStart.h"
#include "app/TabStrip.h"
#include "startup/Prefs.h"
#include "ui/ColourScheme.h"
#include "ui/FlatButton.h"
#include "ui/ReadingOrder.h"
#include "ui/ScrollRegion.h"
#include "ui/WidgetKit.h"

#include <nlohmann/json.hpp>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <cmath>

using namespace zarn;
using namespace zarn::shell_test;

namespace {

QWidget* focused()
{
    return QApplication::focusWidget();
}

// The name of the widget with the focus; for the inner field of a spin box, the
// spin box's.
QString focused_name()
{
    QWidget* w = focused();
    if (!w)
        return QStringLiteral("<none>");
    if (w->objectName().startsWith(QLatin1String("qt_")) && w->parentWidget())
        return w->parentWidget()->objectName();
    return w->objectName();
}

double luminance(const QColor& c)
{
    const auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether the widget is wholly inside every scroll area around it.
bool shown_in_scroll_areas(QWidget* widget)
{
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area)
            continue;
        const QRect in_view(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        if (!area->viewport()->rect().contains(in_view))
            return false;
    }
    return true;
}

}  // namespace

class KeyboardJourneyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    ScriptedDialogs* script = nullptr;
    QPointer<ZARNApp> app;

    void start(const std::string& code = "eng")
    {
        save_pref("lang", code);
        const ProgramStart started = open_main_window([](const std::string&) { return false; });
        app = started.window;
        QVERIFY(app);
        app->show();
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app));
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = focused() ? focused() : app.data();
        QTest::keyClick(target, k, modifiers);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Presses Tab (or Shift+Tab) until the widget of that name has the focus.
    bool tab_to(const QString& name, bool backwards = false, int limit = 300)
    {
        for (int i = 0; i < limit; ++i) {
            if (backwards)
                key(Qt::Key_Backtab, Qt::ShiftModifier);
            else
                key(Qt::Key_Tab);
            if (focused_name() == name)
                return true;
        }
        qWarning("Tab never reached %s", qPrintable(name));
        return false;
    }

    // The names Tab visits, from the widget with the focus, `count` presses.
    QStringList tab_walk(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            key(Qt::Key_Tab);
            names << focused_name();
        }
        return names;
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
    }

    void cleanup()
    {
        discard_main_window(app);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        set_langs({});
        set_dialogs(nullptr);
        _apply_scheme_dict(SCHEMES().front().second);
        setup_widget_kit();
        sandbox.reset();
    }

    void a_character_is_made_saved_and_left_without_the_mouse()
    {
        start();
        CharacterTab* tab = app->active_tab();
        CharacterState& state = tab->state;

        // Core page: the name.
        QVERIFY(tab_to(QStringLiteral("name_entry")));
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), QStringLiteral("Kara"));
        QCOMPARE(state.char_name.get(), std::string("Kara"));

        // The Attributes & Weapons page, reached and opened from the keyboard.
        QVERIFY(tab_to(QStringLiteral("page_button_1")));
        key(Qt::Key_Space);
        QCOMPARE(tab->current_page(), 1);
        QVERIFY(tab_to(QStringLiteral("name_chooser")));
        key(Qt::Key_Down);
        QVERIFY(tab_to(QStringLiteral("add_button")));
        key(Qt::Key_Return);
        QCOMPARE(state.attributes->size(), std::size_t(1));

        QVERIFY(tab_to(QStringLiteral("weapon_form_name")));
        QTest::keyClicks(focused(), QStringLiteral("Sword"));
        QVERIFY(tab_to(QStringLiteral("weapon_add_button")));
        key(Qt::Key_Space);
        QCOMPARE(state.weapons->size(), std::size_t(1));
        QCOMPARE((*state.weapons)[0]->name.get(), std::string("Sword"));

        // The Skills page: a level typed into a skill's field.
        QVERIFY(tab_to(QStringLiteral("page_button_3")));
        key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(tab->current_page(), 3);
        QVERIFY(tab_to(QStringLiteral("skill_Climbing_level")));
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), QStringLiteral("2"));
        QVERIFY(state.skill_levels.find("Climbing")->get()->get() == 2);

        // Saved through the file dialog's answer.
        const QString path = sandbox->path(QStringLiteral("kara.json"));
        script->file_answers.push_back(path);
        QVERIFY(tab_to(QStringLiteral("btn_save"), true));
        key(Qt::Key_Return);
        QVERIFY(QFile::exists(path));
        QVERIFY(!state.unsaved());
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Info);

        // A second tab, whose name field gets the keyboard; then back to the first
        // from the tab bar with an arrow key, the bar keeping the focus.
        QVERIFY(tab_to(QStringLiteral("btn_new_tab")));
        key(Qt::Key_Space);
        QCOMPARE(app->tabs().size(), 2);
        QCOMPARE(app->active_index(), 1);
        QCOMPARE(focused(), app->active_tab()->findChild<QWidget*>(QStringLiteral("name_entry")));
        QVERIFY(tab_to(QStringLiteral("tab_strip")));
        key(Qt::Key_Left);
        QCOMPARE(app->active_index(), 0);
        QCOMPARE(focused_name(), QStringLiteral("tab_strip"));
        QCOMPARE(app->active_tab(), tab);
        // The close mark of a tab is a Tab stop as well.
        QVERIFY(tab_to(QStringLiteral("tab_close_1")));
        key(Qt::Key_Space);
        QCOMPARE(app->tabs().size(), 1);
    }

    void every_flat_button_is_a_tab_stop()
    {
        start();
        app->active_tab()->build_all_pages();
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(find<QAbstractButton>(app, QStringLiteral("btn_new_tab")), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The strip has brought the new active tab into view.
        QTRY_VERIFY(app->tab_strip()->tab_in_view(4));
        // Tab from the first file button round the window: every flat button shown
        // and enabled is visited.
        find<QWidget>(app->active_tab(), QStringLiteral("btn_save"))->setFocus(Qt::TabFocusReason);
        QSet<QWidget*> visited;
        for (int i = 0; i < 400; ++i) {
            key(Qt::Key_Tab);
            visited.insert(focused());
        }
        for (FlatButton* button : app->findChildren<FlatButton*>()) {
            if (button->isVisible() && button->isEnabled())
                QVERIFY2(visited.contains(button), qPrintable(button->objectName()));
        }
    }

    void the_focus_ring_stands_out_in_every_scheme_data()
    {
        QTest::addColumn<QString>("scheme");
        for (const auto& [name, scheme] : SCHEMES())
            QTest::newRow(name.c_str()) << QString::fromStdString(name);
        QTest::newRow("Custom") << QStringLiteral("Custom");
    }

    void the_focus_ring_stands_out_in_every_scheme()
    {
        QFETCH(QString, scheme);
        nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
        prefs["scheme"] = scheme.toStdString();
        _apply_scheme_dict(_scheme_colours(prefs));
        setup_widget_kit();
        app = new ZARNApp;
        app->resize(1260, 760);
        app->show();
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app));
        QTest::mouseClick(find<QAbstractButton>(app, QStringLiteral("btn_new_tab")), Qt::LeftButton);
        QTRY_VERIFY(
            app->findChild<QWidget*>(QStringLiteral("tab_close_0")) && app->tab_strip()->tab_in_view(1));

        // Buttons on every background the window has: the top bar, a tab, the
        // navigation bar, a page button, an editor's add button.
        const QStringList names{QStringLiteral("btn_arsenal"), QStringLiteral("btn_new_tab"),
            QStringLiteral("tab_close_0"), QStringLiteral("tab_close_1"), QStringLiteral("btn_save"),
            QStringLiteral("page_button_0"), QStringLiteral("page_button_2")};
        const QByteArray shots = qgetenv("ZARN_SHOT_DIR");
        for (const QString& name : names) {
            auto* button = app->findChild<FlatButton*>(name);
            if (name.startsWith(QLatin1String("btn_save")) || name.startsWith(QLatin1String("page_")))
                button = app->active_tab()->findChild<FlatButton*>(name);
            QVERIFY2(button, qPrintable(name));
            const QImage before = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            QCOMPARE(focused(), button);
            const QImage after = button->grab().toImage();
            QVERIFY2(before != after, qPrintable(name));
            const QColor background = before.pixelColor(1, before.height() / 2);
            // The ring runs round just inside the edge: its colour on all four sides.
            const QPoint sides[] = {{2, after.height() / 2}, {after.width() - 3, after.height() / 2},
                {after.width() / 2, 2}, {after.width() / 2, after.height() - 3}};
            for (const QPoint& p : sides) {
                const QColor ring = after.pixelColor(p);
                QVERIFY2(contrast(ring, background) >= 3.0,
                    qPrintable(QStringLiteral("%1 in %2: ring %3 on %4")
                                   .arg(name, scheme, ring.name(), background.name())));
            }
        }
        // The tab bar rings its active tab's label.
        TabStrip* bar = app->tab_strip();
        const QRect active = bar->tabRect(bar->currentIndex());
        const QRect label = active.adjusted(0, 0, -bar->close_button(bar->currentIndex())->width() - 1, 0);
        const QImage before = bar->grab().toImage();
        bar->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), bar);
        const QImage after = bar->grab().toImage();
        const QColor background = before.pixelColor(label.left() + 1, label.center().y());
        const QPoint sides[] = {{label.left() + 2, label.center().y()},
            {label.right() - 2, label.center().y()}, {label.center().x(), label.top() + 2},
            {label.center().x(), label.bottom() - 2}};
        for (const QPoint& p : sides)
            QVERIFY2(contrast(after.pixelColor(p), background) >= 3.0,
                qPrintable(QStringLiteral("tab bar in %1: ring %2 on %3")
                               .arg(scheme, after.pixelColor(p).name(), background.name())));
        if (!shots.isEmpty()) {
            auto* save = app->active_tab()->findChild<FlatButton*>(QStringLiteral("btn_save"));
            save->setFocus(Qt::TabFocusReason);
            app->grab(QRect(0, 0, 700, 80))
                .save(QString::fromLocal8Bit(shots) + QStringLiteral("/focus_ring_%1.png").arg(scheme));
            // The focused button and its unfocused neighbour, four times as large.
            QWidget* strip_of_two = save->parentWidget();
            const QRect both = save->geometry().united(
                app->active_tab()->findChild<QWidget*>(QStringLiteral("btn_load"))->geometry());
            const QImage zoom = strip_of_two->grab(both.adjusted(-4, -4, 4, 4)).toImage();
            zoom.scaled(zoom.size() * 4)
                .save(QString::fromLocal8Bit(shots) + QStringLiteral("/focus_ring_zoom_%1.png").arg(scheme));
        }
    }

    void tab_follows_reading_order_on_the_attributes_page_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }

    void tab_follows_reading_order_on_the_attributes_page()
    {
        QFETCH(bool, mirrored);
        start();
        // After the window is made: it sets the direction of the language in force.
        if (mirrored)
            QApplication::setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(app->isRightToLeft(), mirrored);
        CharacterTab* tab = app->active_tab();
        CharacterState& state = tab->state;
        tab->show_page(1);
        // Rows made after the page: two attributes, then one weapon.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(
                tab->page(1)->findChild<QAbstractButton*>(QStringLiteral("add_button")), Qt::LeftButton);
        }
        QTest::mouseClick(
            tab->page(1)->findChild<QAbstractButton*>(QStringLiteral("weapon_add_button")), Qt::LeftButton);
        QCOMPARE(state.attributes->size(), std::size_t(2));
        QCOMPARE(state.weapons->size(), std::size_t(1));
        QTRY_VERIFY(find<QWidget>(tab->page(1), QStringLiteral("weapon_name_0"))->isVisible());

        // From the attribute form's add button Tab goes through the attribute rows;
        // from the weapon form's add button, into the weapon row.
        tab->page(1)->findChild<QWidget*>(QStringLiteral("add_button"))->setFocus(Qt::TabFocusReason);
        const QStringList after_attribute_add = tab_walk(2);
        QVERIFY2(after_attribute_add.first().startsWith(QLatin1String("row_")),
            qPrintable(after_attribute_add.join(QLatin1Char(' '))));
        tab->page(1)->findChild<QWidget*>(QStringLiteral("weapon_add_button"))->setFocus(Qt::TabFocusReason);
        const QStringList after_weapon_add = tab_walk(1);
        QVERIFY2(after_weapon_add.first().startsWith(QLatin1String("weapon_")),
            qPrintable(after_weapon_add.join(QLatin1Char(' '))));

        // The order of the whole tab: the navigation bar, then the attribute column
        // whole (form, then rows), then the weapon column.
        const QList<QWidget*> order = reading_order(tab);
        QStringList names;
        for (QWidget* w : order)
            names << w->objectName();
        const auto index = [&](const QString& n) { return names.indexOf(n); };
        QVERIFY(index(QStringLiteral("btn_save")) < index(QStringLiteral("page_button_5")));
        QVERIFY(index(QStringLiteral("page_button_5")) < index(QStringLiteral("name_chooser")));
        QVERIFY(index(QStringLiteral("name_chooser")) < index(QStringLiteral("add_button")));
        QVERIFY(index(QStringLiteral("add_button")) < index(QStringLiteral("row_level_0")));
        QVERIFY(index(QStringLiteral("row_level_0")) < index(QStringLiteral("row_level_1")));
        QVERIFY(index(QStringLiteral("row_level_1")) < index(QStringLiteral("weapon_form_name")));
        QVERIFY(index(QStringLiteral("weapon_add_button")) < index(QStringLiteral("weapon_name_0")));
        // Shift+Tab walks the same chain back.
        tab->page(1)->findChild<QWidget*>(QStringLiteral("weapon_name_0"))->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused_name(), names.at(index(QStringLiteral("weapon_name_0")) - 1));
    }

    void the_focus_is_kept_in_sight_on_a_scrolling_page()
    {
        start();
        app->resize(1100, 640);
        CharacterTab* tab = app->active_tab();
        auto* name = find<QWidget>(tab, QStringLiteral("name_entry"));
        auto* canvas = qobject_cast<ScrollCanvas*>(
            find<QWidget>(tab, QStringLiteral("core_scroll"))->findChild<ScrollCanvas*>());
        QVERIFY(canvas);
        // The last field of the page: the canvas scrolls down to it, once the page
        // is laid out at the smaller size...
        (void)QTest::qWaitFor([&] { return canvas->verticalScrollBar()->maximum() >= 40; }, 1000);
        if (canvas->verticalScrollBar()->maximum() < 40)
            QSKIP("the Core page fits the window: nothing to scroll");
        QList<QWidget*> order = reading_order(tab->page(0));
        QVERIFY(order.size() > 4);
        QWidget* last = order.last();
        last->setFocus(Qt::TabFocusReason);
        QVERIFY(canvas->verticalScrollBar()->value() > 0);
        QVERIFY2(shown_in_scroll_areas(last), qPrintable(last->objectName()));
        // ... and Tab on from there wraps round; Shift+Tab back to the name scrolls up.
        QVERIFY(tab_to(QStringLiteral("name_entry"), true));
        QVERIFY(shown_in_scroll_areas(name));
        // Every stop on the way is shown when it has the focus.
        for (int i = 0; i < order.size(); ++i) {
            key(Qt::Key_Tab);
            if (focused() && tab->page(0)->isAncestorOf(focused()))
                QVERIFY2(shown_in_scroll_areas(focused()), qPrintable(focused_name()));
        }
    }

    void escape_closes_the_settings_window_as_cancel()
    {
        start();
        QTest::mouseClick(find<QAbstractButton>(app, QStringLiteral("btn_settings")), Qt::LeftButton);
        QPointer<QWidget> settings = app->settings_window();
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        settings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        const nlohmann::ordered_json before = _load_prefs();
        find<QAbstractButton>(settings, QStringLiteral("scheme_4"))->click();
        QTest::keyClick(settings.data(), Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(!settings || !settings->isVisible());
        QVERIFY(_load_prefs() == before);
    }

    void the_mirrored_tab_bar_keeps_the_active_tab_in_view_data()
    {
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }

    void the_mirrored_tab_bar_keeps_the_active_tab_in_view()
    {
        QFETCH(bool, mirrored);
        // Right to left: the shipped Arabic rules file, as a player has it.
        if (mirrored) {
            const QString arabic = QStringLiteral("zarn2nd_config_ara.toml");
            QVERIFY(
                QFile::copy(QStringLiteral(ZARN_SOURCE_DIR "/language_files/machine_translated/") + arabic,
                    QString::fromStdString((sandbox->folders.config_dir / arabic.toStdString()).string())));
        }
        start(mirrored ? "ara" : "eng");
        QCOMPARE(app->isRightToLeft(), mirrored);
        TabStrip* strip = app->tab_strip();
        for (int i = 1; i < 10; ++i) {
            QTest::mouseClick(find<QAbstractButton>(app, QStringLiteral("btn_new_tab")), Qt::LeftButton);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTRY_VERIFY2(strip->tab_in_view(app->active_index()), qPrintable(QString::number(i)));
        }
        QToolButton* back = strip->scroll_button(true);
        QVERIFY(back->isVisible() && back->isEnabled());
        QVERIFY(!strip->tab_in_view(0));
        // The button towards the first tab stands at the bar's start: the right end
        // when mirrored, where the first tab is.
        QCOMPARE(back->geometry().center().x() > strip->width() / 2, mirrored);
        QCOMPARE(strip->tabRect(0).center().x() > strip->tabRect(9).center().x(), mirrored);

        // The first tab is reached from the keyboard (the arrow key towards it) and
        // comes into view; it stays in view while it is edited and its label grows.
        strip->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 9; ++i)
            key(mirrored ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(app->active_index(), 0);
        QTRY_VERIFY(strip->tab_in_view(0));
        retype(find<QLineEdit>(app->active_tab(), QStringLiteral("name_entry")),
            QStringLiteral("A much longer name than before"));
        QTRY_VERIFY(strip->tab_in_view(0));

        // The first button scrolls towards the first tab, in either direction.
        app->_switch_to(9);
        QTRY_VERIFY(strip->tab_in_view(9));
        QVERIFY(!strip->tab_in_view(0));
        for (int i = 0; i < 20 && back->isEnabled(); ++i)
            QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(strip->tab_in_view(0));
        QVERIFY(!strip->tab_in_view(9));

        // Tab onto the bar brings its current tab, the one with the focus, into view.
        strip->setFocus(Qt::TabFocusReason);
        QVERIFY(strip->tab_in_view(9));

        const QByteArray shots = qgetenv("ZARN_SHOT_DIR");
        if (!shots.isEmpty()) {
            // A tab made active from the keyboard: in view, with the focus ring.
            key(mirrored ? Qt::Key_Right : Qt::Key_Left);
            QTRY_VERIFY(strip->tab_in_view(app->active_index()));
            app->grab(QRect(0, 0, app->width(), 80))
                .save(QString::fromLocal8Bit(shots)
                    + QStringLiteral("/tab_strip_%1.png")
                          .arg(mirrored ? QStringLiteral("rtl") : QStringLiteral("ltr")));
        }
    }

    // At start-up the keyboard is in the character's name; a new tab (Ctrl+N) takes
    // it to that tab's name field.
    void the_name_field_has_the_keyboard_at_start_up()
    {
        start();
        QTRY_COMPARE(focused_name(), QStringLiteral("name_entry"));
        QCOMPARE(focused(), app->active_tab()->findChild<QWidget*>(QStringLiteral("name_entry")));
        key(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(app->tabs().size(), 2);
        QTRY_COMPARE(focused(), app->active_tab()->findChild<QWidget*>(QStringLiteral("name_entry")));
    }
};

QTEST_MAIN(KeyboardJourneyTest)
#include "keyboard_journey_test.moc"
