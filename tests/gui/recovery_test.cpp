// Crash recovery: a program killed while characters have unsaved changes leaves
// their recovery files; the next start offers them in one question and brings them
// back exactly (record, file, page, unsaved mark). Saving, closing with "discard" and
// quitting remove a character's file; only a confirmed "Discard" removes what was
// offered. Files of a program that still runs are never offered, whatever its
// process id; a restored file stays until a newer copy is written.
//
// The killed program and the program that runs beside this one are this test
// executable started again in a child mode.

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

#include <sys/resource.h>

using namespace zarn;
using namespace zarn::shell_test;
using Kind = ScriptedDialogs::Kind;

namespace {

constexpr const char* CHILD_ENV = "ZARN_RECOVERY_CHILD";
constexpr const char* HOLDER_ENV = "ZARN_RECOVERY_HOLDER";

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

// A program that runs beside the test: writes one recovery file into the folder (and
// so holds its instance lock there), says its instance, and waits to be killed.
int run_holder(const QString& folder)
{
    const auto record = nlohmann::ordered_json::object({{"name", "Held"}});
    const ProcessIdentity self = ProcessIdentity::of_this_process();
    const auto path = recovery_file_path(folder.toStdString(), 1);
    if (!write_recovery_file(path, recovery_file_bytes(self, "", 0, record)).ok())
        return 3;
    std::printf("instance %s\n", self.instance.c_str());
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// A recovery file of a program that ended, for a character of that name.
void write_orphan(const Folders& f, const std::string& file_name, const std::string& name)
{
    const ProcessIdentity ended{0x7ffffff0, "1", std::string(32, 'e')};
    auto record = CharacterState().to_dict();
    QVERIFY(record.ok());
    (*record)["name"] = name;
    QVERIFY(write_recovery_file(f.recovery_dir / file_name, recovery_file_bytes(ended, "", 0, *record)).ok());
}

// While alive, writes to regular files larger than `bytes` fail (as on a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &_old);
        rlimit limited = _old;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
};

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

        script->choice_answers.push_back(0);
        after_window_shown(*app, {});
        QCOMPARE(script->of_kind(Kind::Choice).size(), 1);
        QCOMPARE(script->last().title, QStringLiteral("Unsaved characters"));
        QCOMPARE(
            script->last().text, QStringLiteral("Restore 2 unsaved character(s)?\n'Kara', 'Zoë «draft»'"));
        // Return restores; Escape asks again at the next start.
        const auto& choice = script->choices.last();
        QCOMPARE(choice.buttons,
            QStringList(
                {QStringLiteral("Restore"), QStringLiteral("Discard…"), QStringLiteral("Ask me later")}));
        QCOMPARE(choice.default_index, 0);
        QCOMPARE(choice.escape_index, 2);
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

        // The restored tabs took the files over: rewritten as this program's own.
        RecoveryStore::instance().flush();
        QCOMPARE(recovery_files(sandbox->folders), left);
        const std::string own = "\"" + ProcessIdentity::of_this_process().instance + "\"";
        for (const QString& file : left)
            QVERIFY(read_whole_file(file.toStdString())->find(own) != std::string::npos);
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

    void only_a_confirmed_discard_removes_what_was_offered_data()
    {
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<QList<bool>>("confirms");
        QTest::addColumn<bool>("removed");
        QTest::newRow("escape: ask me later") << QList<int>{} << QList<bool>{} << false;
        QTest::newRow("ask me later") << QList<int>{2} << QList<bool>{} << false;
        QTest::newRow("discard, then no") << QList<int>{1} << QList<bool>{false} << false;
        QTest::newRow("discard, then yes") << QList<int>{1} << QList<bool>{true} << true;
    }

    void only_a_confirmed_discard_removes_what_was_offered()
    {
        QFETCH(QList<int>, choices);
        QFETCH(QList<bool>, confirms);
        QFETCH(bool, removed);
        for (const char* name : {"A", "B", "C"})
            write_orphan(sandbox->folders, std::string("recovery-1-") + name + ".json", name);
        script->choice_answers.assign(choices.begin(), choices.end());
        script->yes_no_answers.assign(confirms.begin(), confirms.end());
        offer_recovered_characters(*app);
        QCOMPARE(
            script->calls.first().text, QStringLiteral("Restore 3 unsaved character(s)?\n'A', 'B', 'C'"));
        const auto asked = script->of_kind(Kind::YesNo);
        QCOMPARE(asked.size(), confirms.size());
        if (!asked.isEmpty()) {
            QVERIFY(asked[0].warning_icon);
            QCOMPARE(asked[0].text,
                QStringLiteral("Discard 3 unsaved character(s) for good?\nThis cannot be undone."));
        }
        QCOMPARE(app->tabs().size(), 1);
        QVERIFY(!app->active_tab()->unsaved());
        RecoveryStore::instance().flush();
        QCOMPARE(recovery_files(sandbox->folders).size(), removed ? 0 : 3);
    }

    void files_of_a_program_that_still_runs_are_left_alone()
    {
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(
            QString::fromLatin1(HOLDER_ENV), QString::fromStdString(sandbox->folders.recovery_dir.string()));
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted(30000));
        QByteArray said;
        while (!said.contains('\n') && holder.waitForReadyRead(30000))
            said += holder.readAllStandardOutput();
        QVERIFY2(said.startsWith("instance "), said.constData());
        const std::string instance = said.mid(9).trimmed().toStdString();

        // The running program's file, and a copy whose process id means nothing here
        // (a program in another pid namespace): neither is offered.
        auto record = CharacterState().to_dict();
        (*record)["name"] = "Elsewhere";
        const ProcessIdentity elsewhere{0x7ffffff0, "1", instance};
        QVERIFY(write_recovery_file(sandbox->folders.recovery_dir / "recovery-elsewhere-1.json",
            recovery_file_bytes(elsewhere, "", 0, *record))
                    .ok());
        QCOMPARE(orphaned_recovery_files(sandbox->folders.recovery_dir).size(), 0u);
        offer_recovered_characters(*app);
        QVERIFY(script->calls.isEmpty());

        // Once it is killed (a zombie until collected, then gone), both are offered.
        ::kill(static_cast<pid_t>(holder.processId()), SIGKILL);
        QTRY_COMPARE(orphaned_recovery_files(sandbox->folders.recovery_dir).size(), 2u);
        holder.waitForFinished(30000);
        script->choice_answers.push_back(2);
        offer_recovered_characters(*app);
        QCOMPARE(script->last().text, QStringLiteral("Restore 2 unsaved character(s)?\n'Held', 'Elsewhere'"));
    }

    void a_restored_file_stays_until_a_newer_copy_is_written()
    {
        write_orphan(sandbox->folders, "recovery-old-1.json", "Kara");
        const auto path = sandbox->folders.recovery_dir / "recovery-old-1.json";
        const auto before = read_whole_file(path);
        QVERIFY(before.ok());
        {
            // The folder is full: no recovery file can be written.
            FileSizeLimit full(64);
            script->choice_answers.push_back(0);
            offer_recovered_characters(*app);
            RecoveryStore::instance().flush();
            QCOMPARE(app->active_tab()->state.char_name.get(), std::string("Kara"));
            QVERIFY(app->active_tab()->unsaved());
            QCOMPARE(*read_whole_file(path), *before);
            // Said once, in a box; the tab tries again later.
            QTRY_COMPARE(script->of_kind(Kind::Warning).size(), 1);
            QCOMPARE(script->last().title, QStringLiteral("Crash recovery"));
            QVERIFY(script->last().text.startsWith(
                QStringLiteral("Unsaved changes could not be written to the recovery folder:\n")));
            QTRY_VERIFY(app->active_tab()->recovery()->failing());
            QVERIFY(app->active_tab()->recovery()->pending());
            app->active_tab()->recovery()->write_now();
            RecoveryStore::instance().flush();
            QCoreApplication::processEvents();
            QCOMPARE(script->of_kind(Kind::Warning).size(), 1);
            QCOMPARE(*read_whole_file(path), *before);
        }
        // Room again: the next try replaces the file with this program's copy.
        app->active_tab()->recovery()->write_now();
        RecoveryStore::instance().flush();
        QTRY_VERIFY(!app->active_tab()->recovery()->failing());
        QVERIFY(
            read_whole_file(path)->find(ProcessIdentity::of_this_process().instance) != std::string::npos);
        QCOMPARE(recovery_files(sandbox->folders).size(), 1);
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
    if (const QString folder = qEnvironmentVariable(HOLDER_ENV); !folder.isEmpty())
        return run_holder(folder);
    const QString child = qEnvironmentVariable(CHILD_ENV);
    if (!child.isEmpty()) {
        const QStringList parts = child.split(QLatin1Char('|'));
        return run_child(parts.value(0), parts.value(1));
    }
    RecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "recovery_test.moc"
