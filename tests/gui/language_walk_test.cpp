// Every shipped language, switched to with two characters open: every text of every
// widget on every page and window is looked at. No text may be a raw interface text
// key, and no English text may be left where the language's file has its own text.
// The shipped files are found by listing the language folders, so files added later
// are covered too. Also: a switch builds the pages anew (scroll places start afresh), and a
// right-to-left language mirrors the whole window.

#include "BuildPaths.h"
#include "ShellTestSupport.h"

#include "ui/LanguageDirection.h"
#include "ui/ToolkitTranslation.h"
#include "rules/TomlDocument.h"
#include "startup/LanguageDiscovery.h"
#include "ui/ScrollRegion.h"

#include <nlohmann/json.hpp>

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>

using namespace zarn;
using namespace zarn::shell_test;
namespace fs = std::filesystem;

namespace {

const QString SOURCE = QStringLiteral(ZARN_SOURCE_DIR);

QString english_file()
{
    return SOURCE + QStringLiteral("/language_files/zarn2nd_config_eng.toml");
}

QStringList shipped_files()
{
    QStringList files;
    for (const char* sub : {"/language_files", "/language_files/machine_translated"}) {
        QDir dir(SOURCE + QLatin1String(sub));
        for (const QString& name :
            dir.entryList({QStringLiteral("zarn2nd_config_*.toml")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

nlohmann::ordered_json read_rules(const QString& file)
{
    auto doc = read_toml_file(fs::path(file.toStdString()));
    return doc ? *doc : nlohmann::ordered_json::object();
}

QMap<QString, QString> ui_table(const nlohmann::ordered_json& doc)
{
    QMap<QString, QString> ui;
    if (auto it = doc.find("ui"); it != doc.end() && it->is_object())
        for (const auto& [key, value] : it->items())
            if (value.is_string())
                ui.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    return ui;
}

// Every text a file holds: interface texts and game-data names.
void collect_strings(const nlohmann::ordered_json& value, QSet<QString>& out)
{
    if (value.is_string())
        out.insert(QString::fromStdString(value.get<std::string>()).trimmed());
    else if (value.is_structured())
        for (const auto& item : value)
            collect_strings(item, out);
}

// The keys whose English text lives in the program (two places, two texts).
const QMap<QString, QStringList>& program_fallbacks()
{
    static const QMap<QString, QStringList> fallbacks{
        {QStringLiteral("btn_save"), {QStringLiteral("Save"), QStringLiteral("💾 Save")}},
        {QStringLiteral("label_cost_lv"), {QStringLiteral("Cost/Lv:"), QStringLiteral("Cost/Lv")}},
        {QStringLiteral("btn_add_weapon"), {QStringLiteral("+ Add Weapon"), QStringLiteral("+ New Weapon")}},
        {QStringLiteral("label_health_points"), {QStringLiteral("Health"), QStringLiteral("Health Points")}},
        {QStringLiteral("label_total_sp"),
            {QStringLiteral("Total SP available"), QStringLiteral("SP total")}},
    };
    return fallbacks;
}

// English texts that the program shows fixed, never looked up, although a text key
// has the same English words: the tab label's fallback name and the Summary page's
// fixed captions; and the name of a character made before the switch, which is the
// character's own (English when it was made in English).
const QSet<QString>& fixed_english()
{
    static const QSet<QString> fixed{QStringLiteral("Unnamed"), QStringLiteral("ACV"), QStringLiteral("DCV"),
        QStringLiteral("HP"), QStringLiteral("New Character")};
    return fixed;
}

struct ShownText {
    QString where;
    QString text;
    bool whole;  // a label, a button, a title: compared whole; else only searched
};

void walk(QWidget* root, const QString& where, QList<ShownText>& out)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        const QString name = where + QLatin1Char('/') + w->objectName();
        if (w->isWindow() && !w->windowTitle().isEmpty())
            out << ShownText{name, w->windowTitle(), true};
        if (!w->toolTip().isEmpty())
            out << ShownText{name, w->toolTip(), true};
        if (auto* label = qobject_cast<QLabel*>(w))
            out << ShownText{name, label->text(), true};
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            out << ShownText{name, button->text(), true};
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            out << ShownText{name, box->title(), true};
        else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                out << ShownText{name, combo->itemText(i), true};
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            out << ShownText{name, line->placeholderText(), true};
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            out << ShownText{name, text->toPlainText(), false};
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            out << ShownText{name, plain->toPlainText(), false};
        }
    }
}

}  // namespace

class LanguageWalkTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> scratch;
    QPointer<ZARNApp> app;

    // A program folder whose configuration folder holds the shipped English file and
    // the given file; English in force and a main window with two characters.
    void start_with(const QString& file)
    {
        scratch = std::make_unique<QTemporaryDir>();
        Folders f = Folders::packaged_run(fs::path(scratch->path().toStdString()));
        fs::create_directories(f.config_dir);
        for (const QString& source : {english_file(), file})
            fs::copy_file(source.toStdString(), f.config_dir / fs::path(source.toStdString()).filename(),
                fs::copy_options::overwrite_existing);
        set_folders(f);
        set_langs(_available_langs());
        QVERIFY(use_language("eng"));
        script_dialogs();
        app = new ZARNApp;
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app));
        app->tabs()[0]->state.char_name.set("Kara");
        app->_new_tab();
        app->tabs()[1]->state.body.set("4");
    }
    // Runs what is posted (layouts, deferred deletions); whatever waits for a timer
    // is waited for by the QTRY_ check after it.
    void settle()
    {
        QApplication::sendPostedEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void cleanup()
    {
        if (app) {
            for (CharacterTab* tab : app->tabs())
                tab->state.mark_clean();
            delete app.data();
        }
        (void)_apply_lang("eng");
        QApplication::setLayoutDirection(Qt::LeftToRight);
        set_dialogs(nullptr);
        set_folders(Folders::development_run(ZARN_SOURCE_DIR));
        scratch.reset();
    }

    void every_text_is_in_the_language_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString& file : shipped_files())
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }
    void every_text_is_in_the_language()
    {
        QFETCH(QString, file);
        const std::string code = language_code(fs::path(file.toStdString()));
        start_with(file);
        QVERIFY(app->switch_language(code));
        QCOMPARE(rules().LANG, code);
        settle();

        QList<ShownText> shown;
        for (CharacterTab* tab : app->tabs()) {
            app->_switch_to(app->tabs().indexOf(tab));
            for (int page = 0; page < PAGE_COUNT; ++page) {
                tab->show_page(page);
                settle();
                walk(app, QStringLiteral("tab %1 page %2").arg(app->tabs().indexOf(tab)).arg(page), shown);
            }
        }
        app->_open_settings();
        if (QWidget* settings = app->settings_window())
            walk(settings, QStringLiteral("settings"), shown);
        app->_open_arsenal();
        if (QWidget* arsenal = app->arsenal_window())
            walk(arsenal, QStringLiteral("arsenal"), shown);

        // English texts that this file replaces by its own, unless the file uses the
        // same words somewhere itself (a name, another text).
        const nlohmann::ordered_json doc = read_rules(file);
        const QMap<QString, QString> english = ui_table(read_rules(english_file()));
        const QMap<QString, QString> own = ui_table(doc);
        QSet<QString> file_texts;
        collect_strings(doc, file_texts);
        QSet<QString> replaced;
        for (auto it = own.begin(); it != own.end(); ++it) {
            QStringList english_texts = program_fallbacks().value(it.key());
            if (english.contains(it.key()))
                english_texts << english.value(it.key());
            for (const QString& text : english_texts)
                if (text.trimmed() != it.value().trimmed() && !file_texts.contains(text.trimmed()))
                    replaced.insert(text.trimmed());
        }
        replaced.remove(QString());
        replaced -= fixed_english();

        static const QRegularExpression raw_key(
            QStringLiteral("\\b(btn|label|page|section|msg|status|prompt|pdf|arsenal|settings|separator)_[a-"
                           "z0-9_]+\\b|^unnamed$"));
        QStringList faults;
        for (const ShownText& s : shown) {
            if (raw_key.match(s.text).hasMatch())
                faults << QStringLiteral("%1: raw key in \"%2\"").arg(s.where, s.text);
            if (s.whole && replaced.contains(s.text.trimmed()))
                faults << QStringLiteral("%1: English \"%2\"").arg(s.where, s.text);
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 30).join(QLatin1Char('\n'))));
        QVERIFY(shown.size() > 50);
    }

    void a_switch_rebuilds_the_pages_and_mirrors_right_to_left_languages()
    {
        // A right-to-left language: the French fixture under the Arabic code.
        start_with(fixture_path(QStringLiteral("zarn2nd_config_fra.toml")));
        fs::copy_file(fixture_path(QStringLiteral("zarn2nd_config_fra.toml")).toStdString(),
            CONFIG_DIR() / "zarn2nd_config_ara.toml");
        set_langs(_available_langs());
        QCOMPARE(layout_direction_for("ara"), Qt::RightToLeft);
        QCOMPARE(layout_direction_for("heb"), Qt::RightToLeft);
        QCOMPARE(layout_direction_for("fra"), Qt::LeftToRight);
        QCOMPARE(layout_direction_for("xyz"), Qt::LeftToRight);

        app->resize(app->minimumSize());
        CharacterTab* tab = app->tabs()[1];
        auto* area = tab->page(PAGE_CORE)->findChild<ScrollCanvas*>();
        QVERIFY(area);
        settle();
        QScrollBar* bar = area->verticalScrollBar();
        if (bar->maximum() < 40)
            QSKIP("the Core page fits the window: nothing to scroll");
        bar->setValue(40);

        QVERIFY(app->switch_language("ara"));
        settle();
        QTRY_COMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QVERIFY(app->isRightToLeft());
        QVERIFY(tab->isRightToLeft());
        // A spin box keeps room for its figure beside its arrows, now on their right.
        app->_switch_to(1);
        auto* spin = tab->page(PAGE_CORE)->findChild<QAbstractSpinBox*>();
        QVERIFY(spin);
        QTRY_VERIFY(spin->isVisible());
        auto* figure = spin->findChild<QLineEdit*>();
        QVERIFY(figure->width() > spin->width() / 3);
        QVERIFY(figure->geometry().right() >= spin->width() - 3);
        auto* again = tab->page(PAGE_CORE)->findChild<ScrollCanvas*>();
        // The pages are built anew: their scroll places start afresh.
        QCOMPARE(again->verticalScrollBar()->value(), 0);

        QVERIFY(app->switch_language("eng"));
        settle();
        QTRY_COMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(tab->page(PAGE_CORE)->findChild<ScrollCanvas*>()->verticalScrollBar()->value(), 0);
    }

    void the_toolkits_own_buttons_follow_the_language()
    {
        start_with(fixture_path(QStringLiteral("zarn2nd_config_fra.toml")));
        const QString yes = QStringLiteral("&Yes");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
        QVERIFY(app->switch_language("fra"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
        QVERIFY(app->switch_language("eng"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
        // A language the system has no toolkit translation for leaves English.
        QVERIFY(!apply_toolkit_translation("xyz"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
    }
};

QTEST_MAIN(LanguageWalkTest)
#include "language_walk_test.moc"
