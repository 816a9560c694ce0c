// zarn2nd-cli normalize: the exact bytes the program writes when it saves a
// character right after loading it.

#include "CharacterLoading.h"

#include "model/CharacterFile.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace zarn::cli {

namespace {

int run_normalize(const CommandArgs& args, Io& io)
{
    auto loaded = load_character_for_command(args, io);
    if (loaded.exit_code)
        return loaded.exit_code;
    auto bytes = character_file_bytes(*loaded.state);
    if (!bytes) {
        io.err << "Could not save: " << bytes.error() << "\n";
        return 1;
    }
    io.out << *bytes;
    io.out.flush();
    return 0;
}

const Command normalize_command({"normalize", "the exact bytes a save right after loading writes",
    {rules_option()}, {"CHAR.json"}, run_normalize});

}  // namespace

}  // namespace zarn::cli
