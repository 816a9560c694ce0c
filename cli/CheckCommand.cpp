// zarn2nd-cli check RULES.toml: applies a rules file as start-up would and prints
// OK or the message the program would show.

#include "Command.h"

#include "rules/RulesCheck.h"
#include "startup/LanguageDiscovery.h"

#include <ostream>

namespace {

int run_check(const std::vector<std::string>& args, zarn::cli::Io& io)
{
    if (args.size() != 1) {
        io.err << "usage: zarn2nd-cli check RULES.toml\n";
        return 2;
    }
    const auto outcome = zarn::check_rules_file(args[0], zarn::language_code(args[0]));
    io.out << outcome.text << "\n";
    return outcome.exit_status;
}

const zarn::cli::Command check_command{
    "check", "check RULES.toml   apply a rules file as the program would: prints OK or the fault", run_check};

}  // namespace
