// zarn2nd-cli pdf: the character sheet the PDF button writes, without a window.

#include "CharacterLoading.h"

#include "output/sheet/PdfSheet.h"
#include "startup/Folders.h"

#include <system_error>

#include <ostream>

namespace zarn::cli {

namespace {

const char* const USAGE = "pdf [--rules RULES.toml] CHAR.json OUT.pdf";

int run_pdf(const std::vector<std::string>& args, Io& io)
{
    if (args.empty() || args.back().empty() || args.back()[0] == '-') {
        io.err << "usage: zarn2nd-cli " << USAGE << "\n";
        return 2;
    }
    const std::vector<std::string> character_args(args.begin(), args.end() - 1);
    auto loaded = load_character_for_command(character_args, io, USAGE);
    if (loaded.exit_code)
        return loaded.exit_code;
    // The logo is looked for in the bundle, beside the executable, then here.
    std::error_code ec;
    const auto failure = export_pdf(
        *loaded.state, args.back(), {_bundle_dir(), _exe_dir(), std::filesystem::current_path(ec)});
    // The command ends the process: the fonts go back (a leak checker stays quiet).
    release_sheet_fonts();
    if (failure) {
        io.err << (failure->missing_file ? "Template missing: " : "Export failed: ") << failure->message
               << "\n";
        return 1;
    }
    return 0;
}

const Command pdf_command("pdf", USAGE, run_pdf);

}  // namespace

}  // namespace zarn::cli
