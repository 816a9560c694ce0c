// What assistive technology sees: a walk of the accessibility tree of every page of a
// full character and of every window finds no control that takes the focus without a
// name, and the program's own windows are exposed as windows. Also the program's
// icon on every window.

#include "BuildPaths.h"
#include "ShellTestSupport.h"

#include "pages/PageSet.h"
#include "ui/AppIcon.h"
#include "windows/InstallDialog.h"

#include <QAccessible>
#include <QPointer>

using namespace zarn;
using namespace zarn::shell_test;

namespace {

// One of everything a character can hold, so that every kind of row is shown.
const char* const FULL_CHARACTER = R"({
  "name": "Kara", "cp_total": "40", "skill_setting": "Modern",
  "skill_levels": {"climb": 2}, "combat_levels": {"blades": 1},
  "attributes": [{"name": "Tough", "base_cost": 2, "level": "2", "desc": "plated"}],
  "weapons": [{"name": "Lance", "level": "2", "modifier": "0", "gear": false, "desc": "long",
               "advantages": [["Devastating", 1]], "defects": [["Ineffective", 1]]}],
  "defects": [{"name": "Frail", "base_cost": 1, "level": "1"}],
  "mechas": [{"name": "Walker", "mp_total": "20", "details": "Six legs.",
              "attributes": [{"name": "Armour Plating", "base_cost": 2, "level": "1"}],
              "weapons": [{"name": "Cannon", "level": "1"}],
              "defects": [{"name": "Rusty", "base_cost": 1, "level": "1"}]}]
})";

QString describe(QAccessibleInterface* item)
{
    QObject* object = item->object();
    return QStringLiteral("%1 \"%2\" (role %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
            object ? object->objectName() : QString())
        .arg(static_cast<int>(item->role()));
}

// The shown controls below `item` that take the keyboard focus and have no name.
void unnamed_controls(QAccessibleInterface* item, const QString& where, QStringList& faults, int& focusable)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QAccessibleInterface* child = item->child(i);
        if (!child || child->state().invisible)
            continue;
        if (child->state().focusable) {
            ++focusable;
            if (child->text(QAccessible::Name).trimmed().isEmpty())
                faults << where + QStringLiteral(": ") + describe(child);
        }
        unnamed_controls(child, where, faults, focusable);
    }
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    QPointer<ZARNApp> app;

    // Walks a window; returns the number of focusable controls it found.
    int walk(QWidget* window, const QString& where, QStringList& faults)
    {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
        if (!root) {
            faults << where + QStringLiteral(": no accessible interface");
            return 0;
        }
        int focusable = 0;
        unnamed_controls(root, where, faults, focusable);
        return focusable;
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script_dialogs();
        app = new ZARNApp;
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app));
    }

    void cleanup()
    {
        discard_main_window(app);
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void every_focusable_control_has_a_name_and_every_window_its_role()
    {
        const QString path = sandbox->path(QStringLiteral("Kara.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FULL_CHARACTER);
        file.close();
        CharacterTab* tab = app->tabs()[0];
        QVERIFY(tab->load_file(path, false));
        QCOMPARE(static_cast<int>(tab->state.mechas.size()), 1);

        QStringList faults;
        for (int page = 0; page < PAGE_COUNT; ++page) {
            tab->show_page(page);
            QCoreApplication::processEvents();
            QVERIFY2(walk(app, QStringLiteral("page %1").arg(page), faults) > 0, "nothing focusable");
        }
        app->_open_arsenal();
        QWidget* arsenal = app->arsenal_window();
        QVERIFY(arsenal);
        click(arsenal, QStringLiteral("arsenal_quick_add"));
        click(arsenal, QStringLiteral("weapon_form_adv_def"));
        QCoreApplication::processEvents();
        walk(arsenal, QStringLiteral("arsenal"), faults);
        app->_open_settings();
        QWidget* settings = app->settings_window();
        QVERIFY(settings);
        click(settings, QStringLiteral("scheme_5"));  // "Custom" shows the colour rows
        QCoreApplication::processEvents();
        walk(settings, QStringLiteral("settings"), faults);

        const QString shipped = QStringLiteral(ZARN_SOURCE_DIR "/language_files/");
        InstallDialog install({(shipped + QStringLiteral("zarn2nd_config_eng.toml")).toStdString(),
                                  (shipped + QStringLiteral("zarn2nd_config_fra.toml")).toStdString()},
            {});
        install.show();
        QVERIFY(walk(&install, QStringLiteral("installation"), faults) >= 6);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // A default button is named by its column and its row's language.
        QCOMPARE(find<QWidget>(&install, QStringLiteral("install_default_1"))->accessibleName(),
            QStringLiteral("Default: ")
                + find<QAbstractButton>(&install, QStringLiteral("install_check_1"))->text());

        for (QWidget* window : {static_cast<QWidget*>(app.data()), arsenal, settings}) {
            QAccessibleInterface* exposed = QAccessible::queryAccessibleInterface(window);
            QCOMPARE(exposed->role(), QAccessible::Window);
            QCOMPARE(exposed->text(QAccessible::Name), window->windowTitle());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(&install)->role(), QAccessible::Dialog);

        // The program's icon on each window (the build's own resource, in every size).
        QVERIFY(app_icon().availableSizes().contains(QSize(16, 16)));
        QVERIFY(app_icon().availableSizes().contains(QSize(256, 256)));
        for (QWidget* window :
            {static_cast<QWidget*>(app.data()), arsenal, settings, static_cast<QWidget*>(&install)})
            QVERIFY2(
                window->windowIcon().cacheKey() == app_icon().cacheKey(), qPrintable(window->objectName()));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
