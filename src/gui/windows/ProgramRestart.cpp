/*
 * Starts a new process of the running executable and ends this one, unless a test has put its own
 * handler in place. Two function-local statics hold that handler and the arguments remembered from
 * main. restart_program consults the first, and real_restart reads the second through
 * restart_arguments.
 */
#include "windows/ProgramRestart.h"

#include "ui/Dialogs.h"
#include "ui/Look.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QWidget>

#include <optional>

namespace zarn {

namespace {

// Built on first use, so the order of static initialisation does not matter. An empty function
// here means the real restart runs.
RestartFn& handler()
{
    static RestartFn current;
    return current;
}

std::optional<QStringList>& remembered()
{
    static std::optional<QStringList> arguments;
    return arguments;
}

void real_restart(QWidget& app)
{
    const QStringList arguments = restart_arguments();
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments, QDir::currentPath())) {
        // Ending now would leave the user with no program at all.
        dialogs().error(&app, look::tq("msg_restart_failed_title", "Restart failed"),
            look::fill(look::tq("msg_restart_failed",
                           "The program could not be started again:\n{path}\n\n"
                           "The new settings take effect at the next start."),
                {{"path", QCoreApplication::applicationFilePath()}}));
        return;
    }
    // The user has already agreed to lose unsaved changes: no second question.
    app.hide();
    app.deleteLater();
    QCoreApplication::exit(0);
}

}  // namespace

void restart_program(QWidget& app)
{
    if (handler())
        handler()(app);
    else
        real_restart(app);
}

void set_restart_handler(RestartFn replacement)
{
    handler() = std::move(replacement);
}

void remember_arguments(int argc, const char* const* argv)
{
    QStringList arguments;
    // Starts at 1 to skip the program name. With argc of 0 or 1 an empty list is stored, which
    // restart_arguments still prefers to the application's own arguments.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    remembered() = std::move(arguments);
}

QStringList restart_arguments()
{
    if (remembered())
        return *remembered();
    return QCoreApplication::arguments().mid(1);
}

}  // namespace zarn
