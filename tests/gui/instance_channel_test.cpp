// One program, many files: a later start hands the files named on its command line
// to the program that runs (through the per-user local socket) and ends; the running
// window opens them in tabs, relative names meaning what they meant where the later
// start ran. With no program listening the later start hears so at once and runs by
// itself.
//
// The later start is this test executable started again in a child mode.

#include "ShellTestSupport.h"

#include "app/InstanceChannel.h"
#include "app/ProgramStart.h"
#include "model/CharacterFile.h"

#include <QPointer>
#include <QProcess>

using namespace zarn;
using namespace zarn::shell_test;

namespace {

constexpr const char* CHILD_ENV = "ZARN_HANDOVER_CHILD";

// The later start: on the same folders, hands its arguments over; 0 when taken.
int run_child(const QString& folder, const QStringList& files)
{
    set_folders(Folders::development_run(folder.toStdString()));
    return InstanceChannel::hand_over(files) ? 0 : 1;
}

}  // namespace

class InstanceChannelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    QPointer<ZARNApp> app;

    QString character(const QString& name)
    {
        const QString path = sandbox->path(name + QStringLiteral(".json"));
        CharacterState state;
        state.char_name.set(name.toStdString());
        if (!save_character_file(state, std::filesystem::path(path.toStdU16String())).ok())
            qWarning("could not write %s", qPrintable(path));
        return path;
    }

    // Runs a later start in the sandbox folder with those arguments; this window
    // answers it meanwhile.
    void later_start(const QStringList& files, int expected_status)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(CHILD_ENV), sandbox->dir.path());
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(sandbox->dir.path());
        child.start(QCoreApplication::applicationFilePath(), files);
        QVERIFY(child.waitForStarted(30000));
        QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, 30000);
        QCOMPARE(child.exitCode(), expected_status);
    }

private slots:
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script_dialogs();
        app = new ZARNApp;
        app->show();
    }

    void cleanup()
    {
        discard_main_window(app.data());
        set_dialogs(nullptr);
        sandbox.reset();
    }

    void a_later_start_hands_its_files_to_the_running_window()
    {
        QVERIFY(listen_for_later_starts(*app));
        character(QStringLiteral("Zed"));
        const QString kara = character(QStringLiteral("Kara"));
        later_start({QStringLiteral("Zed.json"), kara}, 0);
        QTRY_COMPARE(app->tabs().size(), 2);
        QCOMPARE(app->tabs()[0]->file_path(), sandbox->path(QStringLiteral("Zed.json")));
        QCOMPARE(app->tabs()[1]->state.char_name.get(), std::string("Kara"));
        QCOMPARE(app->active_index(), 1);
        // Handing over a file open already shows its tab; none just raises the window.
        later_start({kara}, 0);
        later_start({}, 0);
        QCOMPARE(app->tabs().size(), 2);
    }

    void with_no_program_listening_a_start_runs_by_itself()
    {
        later_start({QStringLiteral("Zed.json")}, 1);
        // What a program that ended left at the socket's name is no obstacle.
        QFile left(InstanceChannel::server_name());
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();
        QVERIFY(listen_for_later_starts(*app));
        later_start({}, 0);
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (const QString folder = qEnvironmentVariable(CHILD_ENV); !folder.isEmpty())
        return run_child(folder, QCoreApplication::arguments().mid(1));
    InstanceChannelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "instance_channel_test.moc"
