#pragma once
// What the character sub-commands share: reading "[--rules RULES.toml] CHAR.json",
// putting the rules in force (without --rules, the installed start-up language),
// then loading the character file into a fresh state.

#include "Command.h"

#include "model/CharacterState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarn::cli {

struct LoadedCharacter {
    std::unique_ptr<CharacterState> state;
    int exit_code = 0;  // non-zero: the message is printed and the command ends
};

// Prints usage or failure messages itself; `usage` is the command's usage line.
LoadedCharacter load_character_for_command(
    const std::vector<std::string>& args, Io& io, const std::string& usage);

}  // namespace zarn::cli
