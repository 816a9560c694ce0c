// zarn2nd-cli: the command-line companion of the character creator, built on the
// core library alone.

#include "Command.h"
#include "Version.h"
#include "startup/Folders.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <iostream>

namespace zarn::cli {

// A function-local static is constructed on its first call, so any caller gets a constructed
// vector even during the static initialization of other files.
std::vector<CommandInfo>& command_registry()
{
    static std::vector<CommandInfo> registry;
    return registry;
}

// Builds the name, then each value option as an optional bracket, then the positional names in
// order. For example, name "roll" with option "seed"/"N" and positional "FILE" gives "roll [--seed
// N] FILE".
std::string CommandInfo::synopsis() const
{
    std::string text = name;
    for (const ValueOption& o : options)
        text += " [--" + o.name + " " + o.value_name + "]";
    for (const std::string& p : positional)
        text += " " + p;
    return text;
}

}  // namespace zarn::cli

namespace {

using zarn::cli::CommandInfo;

// Returned for every wrong usage: a parse error, a repeated option, a wrong positional count, a
// missing command or an unknown command. Help and version return 0.
constexpr int USAGE_ERROR = 2;

// Uses the local 8-bit filename encoding, the inverse of the decodeName applied to argv in main,
// so arguments come back as the bytes that were passed.
std::string from_q(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

std::vector<CommandInfo> sorted_commands()
{
    // The registry is copied before sorting, so the order that main's lookup walks is left
    // untouched.
    auto commands = zarn::cli::command_registry();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return commands;
}

void print_usage(std::ostream& out)
{
    out << "usage: zarn2nd-cli COMMAND [ARGS]\n"
           "       zarn2nd-cli COMMAND --help\n"
           "       zarn2nd-cli --help | --version\n\ncommands:\n";
    for (const auto& c : sorted_commands())
        out << "  " << c.synopsis() << "\n      " << c.description << "\n";
}

void print_command_usage(const CommandInfo& c, std::ostream& out)
{
    out << "usage: zarn2nd-cli " << c.synopsis() << "\n";
}

void print_command_help(const CommandInfo& c, std::ostream& out)
{
    print_command_usage(c, out);
    out << "\n" << c.description << "\n";
    if (!c.options.empty()) {
        out << "\noptions:\n";
        for (const auto& o : c.options)
            out << "  --" << o.name << " " << o.value_name << "   " << o.description << "\n";
    }
}

// Reads the arguments after the command's name; an exit status when the command is
// not to run (help shown, or wrong usage).
std::optional<int> read_command_args(
    const CommandInfo& c, const QStringList& rest, zarn::cli::CommandArgs& args)
{
    // A fresh parser knows only -h/--help and this command's value options, so program options
    // such as --version are parse errors here.
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const auto& o : c.options)
        parser.addOption(QCommandLineOption(QString::fromStdString(o.name),
            QString::fromStdString(o.description), QString::fromStdString(o.value_name)));
    // QCommandLineParser takes the first entry as the program name, so a placeholder is prepended;
    // without it the command's first argument would be lost.
    if (!parser.parse(QStringList{QStringLiteral("zarn2nd-cli")} + rest)) {
        std::cerr << "zarn2nd-cli " << c.name << ": " << from_q(parser.errorText()) << "\n";
        print_command_usage(c, std::cerr);
        return USAGE_ERROR;
    }
    // After a successful parse, help wins over the later checks: --help with missing positionals
    // still prints help and returns 0.
    if (parser.isSet(help)) {
        print_command_help(c, std::cout);
        return 0;
    }
    for (const auto& o : c.options) {
        const QStringList values = parser.values(QString::fromStdString(o.name));
        if (values.size() > 1) {
            std::cerr << "zarn2nd-cli " << c.name << ": --" << o.name << " given more than once\n";
            print_command_usage(c, std::cerr);
            return USAGE_ERROR;
        }
        // Options that were not given are absent from args.options, so a command must treat a
        // missing key as unset.
        if (!values.isEmpty())
            args.options[o.name] = from_q(values.front());
    }
    const QStringList positional = parser.positionalArguments();
    // The count must match exactly, so no positional is optional. A mismatch prints only the usage
    // line, with no error text.
    if (static_cast<std::size_t>(positional.size()) != c.positional.size()) {
        print_command_usage(c, std::cerr);
        return USAGE_ERROR;
    }
    for (const QString& p : positional)
        args.positional.push_back(from_q(p));
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    // After this call, output through C stdio may interleave out of order with std::cout.
    std::ios::sync_with_stdio(false);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);

    // Options before the command belong to the program; everything after it to the command.
    QCommandLineParser parser;
    // The command name ends option parsing. "zarn2nd-cli roll --help" leaves --help to the
    // command, while "zarn2nd-cli --help roll" prints the program usage.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    if (!parser.parse(arguments)) {
        std::cerr << "zarn2nd-cli: " << from_q(parser.errorText()) << "\n";
        print_usage(std::cerr);
        return USAGE_ERROR;
    }
    if (parser.isSet(help)) {
        print_usage(std::cout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::cout << "zarn2nd-cli " << ZARN_VERSION << "\n";
        return 0;
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        print_usage(std::cerr);
        return USAGE_ERROR;
    }
    const std::string name = from_q(positional.takeFirst());
    // Linear search in registration order; if names repeat, the first match runs.
    for (const auto& c : zarn::cli::command_registry()) {
        if (c.name != name)
            continue;
        zarn::cli::CommandArgs args;
        if (const std::optional<int> ended = read_command_args(c, positional, args))
            return *ended;
        // Folders are set up only once a command is really going to run, so help and usage errors
        // skip it.
        zarn::init_folders(zarn::running_executable(argv[0]));
        zarn::cli::Io io{std::cin, std::cout, std::cerr};
        return c.run(args, io);
    }
    std::cerr << "zarn2nd-cli: unknown command '" << name << "'\n";
    print_usage(std::cerr);
    return USAGE_ERROR;
}
