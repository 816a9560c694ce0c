/*
 * Parses the desktop program's arguments with QCommandLineParser into a ProgramCommandLine and
 * supplies the texts printed for help and version. Help, version and the toolkit's options are
 * registered so the parser accepts them. The toolkit options' values are never read here. Whatever
 * positional arguments remain become the files to open.
 */
#include "app/ProgramCommandLine.h"

#include "Version.h"

#include <QCommandLineParser>

namespace zarn {

namespace {

// The options QApplication and QGuiApplication take themselves, with and without
// a value; written with one dash (-style fusion) or two.
const char* const TOOLKIT_VALUE_OPTIONS[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
    "qmljsdebugger", "style", "stylesheet", "session", "display", "geometry", "title", "name",
    "qwindowgeometry", "qwindowicon", "qwindowtitle"};
const char* const TOOLKIT_FLAG_OPTIONS[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

QString program_usage_text()
{
    return QStringLiteral(
        "usage: zarn2nd [FILE...]\n"
        "       zarn2nd --help | --version\n"
        "\n"
        "ZARN 2nd Edition Character Creator. Opens each character FILE in its own tab.\n"
        "\n"
        "options:\n"
        "  -h, --help      show this text and exit\n"
        "  -v, --version   show the version and exit\n"
        "\n"
        "The toolkit's own options (-platform NAME, -style NAME, -reverse, ...) are accepted.\n"
        "See also: zarn2nd-cli --help\n");
}

QString program_version_text()
{
    // ZARN_VERSION is joined to the surrounding literals at compile time, so it must expand to a
    // string literal.
    return QStringLiteral("zarn2nd " ZARN_VERSION "\n");
}

ProgramCommandLine read_program_command_line(const QStringList& arguments)
{
    QCommandLineParser parser;
    // -platform is one option, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // Registered only so parse() does not fail on them; a value option takes the following
    // argument, so with "-style fusion FILE" only FILE is positional.
    for (const char* name : TOOLKIT_VALUE_OPTIONS)
        parser.addOption(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("value")));
    for (const char* name : TOOLKIT_FLAG_OPTIONS)
        parser.addOption(QCommandLineOption(QLatin1String(name)));

    ProgramCommandLine result;
    // The parser takes the first entry as the program name and skips it, so an empty list gets a
    // name put in front rather than losing nothing.
    if (!parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("zarn2nd")} : arguments)) {
        result.action = ProgramCommandLine::Action::UsageError;
        result.error = parser.errorText();
        return result;
    }
    // Help wins when both help and version are given; the positional files are collected whatever
    // the action.
    if (parser.isSet(help))
        result.action = ProgramCommandLine::Action::ShowHelp;
    else if (parser.isSet(version))
        result.action = ProgramCommandLine::Action::ShowVersion;
    result.files = parser.positionalArguments();
    return result;
}

}  // namespace zarn
