// zarn2nd-cli summary: the clipboard text of a character, for printing without a window.

#include "CharacterLoading.h"

#include "output/TextSummary.h"

#include <ostream>

namespace zarn::cli {

namespace {

const char* const USAGE = "summary [--rules RULES.toml] CHAR.json";

int run_summary(const std::vector<std::string>& args, Io& io)
{
    auto loaded = load_character_for_command(args, io, USAGE);
    if (loaded.exit_code)
        return loaded.exit_code;
    io.out << _build_text_summary(*loaded.state) << "\n";
    return 0;
}

const Command summary_command("summary", USAGE, run_summary);

}  // namespace

}  // namespace zarn::cli
