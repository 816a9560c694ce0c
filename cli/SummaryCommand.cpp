// zarn2nd-cli summary: the clipboard text of a character, for printing without a window.

#include "CharacterLoading.h"

#include "output/TextSummary.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace zarn::cli {

namespace {

int run_summary(const CommandArgs& args, Io& io)
{
    auto loaded = load_character_for_command(args, io);
    if (loaded.exit_code)
        return loaded.exit_code;
    io.out << _build_text_summary(*loaded.state) << "\n";
    return 0;
}

const Command summary_command(
    {"summary", "the clipboard summary text of a character", {rules_option()}, {"CHAR.json"}, run_summary});

}  // namespace

}  // namespace zarn::cli
