#pragma once
// What the character sub-commands share: putting the rules of --rules in force (without --rules, the installed start-up language),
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

// The character file is the first positional argument. Prints failure messages itself.
LoadedCharacter load_character_for_command(const CommandArgs& args, Io& io);

}  // namespace zarn::cli
