#pragma once
// Sub-commands of zarn2nd-cli register themselves with a static Command object in
// their own source file, so that each sub-command lives apart from the others.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace zarn::cli {

struct Io {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

using CommandFn = std::function<int(const std::vector<std::string>& args, Io& io)>;

struct CommandInfo {
    std::string name;
    std::string usage;  // one line, shown by --help
    CommandFn run;
};

std::vector<CommandInfo>& command_registry();

struct Command {
    Command(std::string name, std::string usage, CommandFn run)
    {
        command_registry().push_back({std::move(name), std::move(usage), std::move(run)});
    }
};

}  // namespace zarn::cli
