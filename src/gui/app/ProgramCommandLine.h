#pragma once
// The desktop program's command line: zarn2nd [options] [FILE...]. Read before the
// application object exists, so that --help, --version and a wrong usage are
// answered without a display. The toolkit's own options (-platform NAME, -style
// NAME, -reverse, ...) are accepted and left for the application object.

#include <QString>
#include <QStringList>

namespace zarn {

struct ProgramCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Run;
    QStringList files;  // character files to open after start-up, as given
    QString error;  // for UsageError: what was wrong
};

// `arguments` includes the program name first, as argv does.
ProgramCommandLine read_program_command_line(const QStringList& arguments);

QString program_usage_text();
QString program_version_text();

}  // namespace zarn
