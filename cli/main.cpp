// zarn2nd-cli: the command-line companion of the character creator, built on the
// core library alone.

#include "Command.h"
#include "startup/Folders.h"

#include <algorithm>
#include <iostream>

namespace zarn::cli {

std::vector<CommandInfo>& command_registry()
{
    static std::vector<CommandInfo> registry;
    return registry;
}

}  // namespace zarn::cli

static void print_usage(std::ostream& out)
{
    auto commands = zarn::cli::command_registry();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    out << "usage: zarn2nd-cli COMMAND [ARGS]\n\ncommands:\n";
    for (const auto& c : commands)
        out << "  " << c.usage << "\n";
}

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    zarn::init_folders(zarn::running_executable(argv[0]));
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        print_usage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const auto& c : zarn::cli::command_registry()) {
        if (c.name == name) {
            std::vector<std::string> args(argv + 2, argv + argc);
            zarn::cli::Io io{std::cin, std::cout, std::cerr};
            return c.run(args, io);
        }
    }
    std::cerr << "zarn2nd-cli: unknown command '" << name << "'\n";
    print_usage(std::cerr);
    return 2;
}
