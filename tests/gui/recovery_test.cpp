// Crash recovery: a program killed while characters have unsaved changes leaves
// their recovery files; the next start offers them in one question and brings them
// back exactly (record, file, page, unsaved mark). Saving, closing with "discard" and
// quitting remove a character's file; "No" removes what was offered.
//
// The killed program is this test executable started again in a child mode.

#include "ShellTestSupport.h"

#include "app/ProgramStart.h"
#include "app/RecoveryStore.h"
#include "app/TabRecovery.h"
#include "model/CharacterFile.h"
#include "startup/RecoveryFiles.h"
#include "util/FileIo.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>

#include <csignal>
#include <cstdio>

using namespace zarn;
using namespace zarn::shell_test;
using Kind = ScriptedDialogs::Kind;

namespace {

constexpr const char* CHILD_ENV = "ZARN_RECOVERY_CHILD";

QStringList recovery_files(const Folders& f)
{
    QStringList names;
    QDirIterator it(QString::fromStdString(f.recovery_dir.string()), {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext())
        names << it.next();
    names.sort();
    return names;
}

void add_attribute(CharacterState& state, const std::string& name)
{
    auto entry = std::make_shared<LevelledEntry>();
    entry->name = name;
    entry->level.set("2");
    state.attributes->push_back(entry);
}

std::string record_text(const CharacterState& state)
{
    auto bytes = character_file_bytes(state);
    return bytes.ok() ? *bytes : std::string("<record refused>");
}

// The child: opens the main window on the folders it is given, edits two characters
// (one of them loaded from a file, shown on page 3), waits until their recovery
// files are written, writes their records for the parent and waits to be killed.
int run_child(const QString& folder, const QString& expected)
{
    set_folders(Folders::development_run(folder.toStdString()));
    if (!_apply_lang("eng").ok())
        return 3;
    script_dialogs();
    auto* app = new ZARNApp;
    app->show();
    CharacterTab* first = app->active_tab();
    if (!first->load_file(QDir(folder).filePath(QStringLiteral("Kara.json")), false))
        return 4;
    first->state.body.set("4");
    add_attribute(first->state, "Flight");
    first->show_page(2);
    app->_new_tab();
    CharacterTab* second = app->active_tab();
    second->state.char_name.set("Zoë «draft»");
    second->state.char_details.set("Line one\nLine two");
    for (CharacterTab* tab : {first, second})
        tab->recovery()->set_delay_ms(50);
    // A keystroke restarts the wait; the files appear once the edits stop.
    if (!QTest::qWaitFor(
            [&] { return !first->recovery()->pending() && !second->recovery()->pending(); }, 10000))
        return 6;
    RecoveryStore::instance().flush();
    QFile out(expected);
    if (!out.open(QIODevice::WriteOnly))
        return 5;
    out.write(QByteArray::fromStdString(record_text(first->state)) + "\n----\n"
        + QByteArray::fromStdString(record_text(second->state)));
    out.close();
    std::puts("ready");
    std::fflush(stdout);
    // Runs until the test kills it.
    return QApplication::exec();
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    ScriptedDialogs* script = nullptr;
    QPointer<ZARNApp> app;

    QString kara_file()
    {
        const QString path = sandbox->path(QStringLiteral("Kara.json"));
        CharacterState state;
        state.char_name.set("Kara");
        if (!save_character_file(state, std::filesystem::path(path.toStdU16String())).ok())
            qWarning("could not write Kara.json");
        return path;
    }

    // Runs the child on this sandbox and kills it once its recovery files are there.
    QByteArray crash_a_program_with_unsaved_characters()
    {
        const QString expected = sandbox->path(QStringLiteral("expected.txt"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CHILD_ENV), sandbox->dir.path() + QLatin1Char('|') + expected);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForStarted(30000))
            return {};
        for (int i = 0; i < 600 && !child.readAllStandardOutput().contains("ready"); ++i)
            if (!child.waitForReadyRead(100) && child.state() != QProcess::Running)
                break;
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(30000);
        QFile in(expected);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
    }

    void cleanup()
    {
        discard_main_window(app.data());
        RecoveryStore::instance().flush();
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void a_killed_program_s_characters_come_back_exactly()
    {
        const QString kara = kara_file();
        const QByteArray expected = crash_a_program_with_unsaved_characters();
        QVERIFY2(expected.contains("----"), expected.constData());
        const QStringList left = recovery_files(sandbox->folders);
        QCOMPARE(left.size(), 2);

        script->yes_no_answers.push_back(true);
        after_window_shown(*app, {});
        QCOMPARE(script->of_kind(Kind::YesNo).size(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Unsaved characters"));
        QCOMPARE(script->last().text, QStringLiteral("Restore 2 unsaved character(s)?"));
        // The untouched new tab took the first; both are unsaved again.
        QCOMPARE(app->tabs().size(), 2);
        CharacterTab* first = app->tabs()[0];
        CharacterTab* second = app->tabs()[1];
        QCOMPARE(QByteArray::fromStdString(record_text(first->state)) + "\n----\n"
                + QByteArray::fromStdString(record_text(second->state)),
            expected);
        QVERIFY(first->unsaved() && second->unsaved());
        QCOMPARE(first->tab_label(), QStringLiteral("Kara •"));
        QCOMPARE(first->file_path(), kara);
        QCOMPARE(first->current_page(), 2);
        QVERIFY(second->file_path().isEmpty());
        QCOMPARE(second->current_page(), 0);

        // The old files went; the restored tabs keep their own until they are saved.
        RecoveryStore::instance().flush();
        const QStringList now = recovery_files(sandbox->folders);
        QCOMPARE(now.size(), 2);
        for (const QString& old : left)
            QVERIFY(!now.contains(old));
        // Ctrl+S goes to Kara's own file and her recovery file goes.
        first->quick_save();
        QVERIFY(script->of_kind(Kind::SaveFile).isEmpty());
        RecoveryStore::instance().flush();
        QCOMPARE(recovery_files(sandbox->folders).size(), 1);

        // A second start finds nothing of its own to offer: this program still runs.
        script->calls.clear();
        after_window_shown(*app, {});
        QVERIFY(script->calls.isEmpty());
    }

    void no_removes_what_was_offered()
    {
        // Files of a program that ended (a process id no process has now).
        const ProcessIdentity ended{0x7ffffff0, "1"};
        QVERIFY(!ended.running());
        const auto record = CharacterState().to_dict();
        QVERIFY(record.ok());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(write_recovery_file(
                sandbox->folders.recovery_dir / ("recovery-1-" + std::to_string(i) + ".json"),
                recovery_file_bytes(ended, "", 0, *record))
                        .ok());
        script->yes_no_answers.push_back(false);
        offer_recovered_characters(*app);
        QCOMPARE(script->last().text, QStringLiteral("Restore 3 unsaved character(s)?"));
        QCOMPARE(app->tabs().size(), 1);
        QVERIFY(!app->active_tab()->unsaved());
        RecoveryStore::instance().flush();
        QVERIFY(recovery_files(sandbox->folders).isEmpty());
    }

    void a_tab_writes_two_seconds_after_its_last_change_and_clears_when_saved()
    {
        CharacterTab* tab = app->active_tab();
        QCOMPARE(tab->recovery()->delay_ms(), 2000);
        QVERIFY(!tab->recovery()->pending());
        tab->state.char_name.set("Ann");
        QVERIFY(tab->recovery()->pending());
        tab->recovery()->write_now();
        RecoveryStore::instance().flush();
        QCOMPARE(recovery_files(sandbox->folders).size(), 1);
        const auto content = read_whole_file(tab->recovery()->path());
        QVERIFY(content.ok() && content->find("\"Ann\"") != std::string::npos);

        const QString path = sandbox->path(QStringLiteral("Ann.json"));
        script->file_answers.push_back(path);
        tab->save();
        QVERIFY(!tab->recovery()->pending());
        RecoveryStore::instance().flush();
        QVERIFY(recovery_files(sandbox->folders).isEmpty());
    }

    void closing_or_quitting_with_discard_removes_the_files()
    {
        click(app, QStringLiteral("btn_new_tab"));
        for (CharacterTab* tab : app->tabs()) {
            tab->state.char_name.set("X");
            tab->recovery()->write_now();
        }
        RecoveryStore::instance().flush();
        QCOMPARE(recovery_files(sandbox->folders).size(), 2);
        script->yes_no_answers = {true, true};
        app->_close_tab(1);
        RecoveryStore::instance().flush();
        QCOMPARE(recovery_files(sandbox->folders).size(), 1);
        QVERIFY(app->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RecoveryStore::instance().flush();
        QVERIFY(recovery_files(sandbox->folders).isEmpty());
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString child = qEnvironmentVariable(CHILD_ENV);
    if (!child.isEmpty()) {
        const QStringList parts = child.split(QLatin1Char('|'));
        return run_child(parts.value(0), parts.value(1));
    }
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "recovery_test.moc"
