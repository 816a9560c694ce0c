// zarn2nd-cli check RULES.toml: applies a rules file as start-up would and prints
// OK or the message the program would show.

#include "Command.h"

#include "rules/RulesCheck.h"
#include "startup/LanguageDiscovery.h"

#include <ostream>

namespace {

int run_check(const zarn::cli::CommandArgs& args, zarn::cli::Io& io)
{
    const std::string& file = args.positional.at(0);
    const zarn::Status checked = zarn::check_rules_file(file, zarn::language_code(file));
    io.out << (checked ? std::string("OK") : checked.error()) << "\n";
    return checked ? 0 : 1;
}

const zarn::cli::Command check_command(
    {"check", "apply a rules file as the program would: prints OK, or the fault and exits 1", {},
        {"RULES.toml"}, run_check});

}  // namespace
