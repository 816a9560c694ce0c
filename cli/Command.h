#pragma once
// Sub-commands of zarn2nd-cli register themselves with a static Command object in
// their own source file, so that each sub-command lives apart from the others. Each
// declares its options and positional arguments; main reads the command line with
// them (QCommandLineParser), answers --help, and hands the command what it read.

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarn::cli {

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// What the command line gave a sub-command: its positional arguments, in order
// (exactly as many as it declares), and the values of the options it was given.
struct CommandArgs {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    std::optional<std::string> option(const std::string& name) const
    {
        const auto found = options.find(name);
        if (found == options.end())
            return std::nullopt;
        return found->second;
    }
};

using CommandFn = std::function<int(const CommandArgs& args, Io& io)>;

// An option that takes a value: --name VALUE.
struct ValueOption {
    std::string name;
    std::string value_name;
    std::string description;
};

struct CommandInfo {
    std::string name;
    std::string description;  // one line, shown in the list of commands and by COMMAND --help
    std::vector<ValueOption> options;
    std::vector<std::string> positional;  // the names of the positional arguments, all required
    CommandFn run;

    // "pdf [--rules RULES.toml] CHAR.json OUT.pdf"
    std::string synopsis() const;
};

std::vector<CommandInfo>& command_registry();

struct Command {
    explicit Command(CommandInfo info) { command_registry().push_back(std::move(info)); }
};

// The option every character sub-command takes.
inline ValueOption rules_option()
{
    return {"rules", "RULES.toml", "the rules file to apply (default: the installed start-up language)"};
}

}  // namespace zarn::cli
