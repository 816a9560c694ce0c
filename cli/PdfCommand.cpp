// zarn2nd-cli pdf: the character sheet the PDF button writes, without a window.

#include "CharacterLoading.h"

#include "output/sheet/PdfSheet.h"
#include "output/sheet/UnprintableReport.h"
#include "startup/Folders.h"

#include <nlohmann/json.hpp>

#include <system_error>

#include <ostream>

namespace zarn::cli {

namespace {

int run_pdf(const CommandArgs& args, Io& io)
{
    auto loaded = load_character_for_command(args, io);
    if (loaded.exit_code)
        return loaded.exit_code;
    // The logo is looked for in the bundle, beside the executable, then here.
    std::error_code ec;
    std::vector<char32_t> unprintable;
    const Status written = export_pdf(*loaded.state, args.positional.at(1),
        {_bundle_dir(), _exe_dir(), std::filesystem::current_path(ec)}, &unprintable);
    // The command ends the process: the fonts go back (a leak checker stays quiet).
    release_sheet_fonts();
    if (!written) {
        io.err << (written.error_kind() == ErrorKind::MissingFolder ? "Template missing: "
                                                                    : "Export failed: ")
               << written.error() << "\n";
        return 1;
    }
    // Written all the same; standard error names what printed as boxes.
    if (!unprintable.empty())
        io.err << sheet::unprintable_message(unprintable) << "\n";
    return 0;
}

const Command pdf_command({"pdf", "write the A4 character sheet, as the PDF button does", {rules_option()},
    {"CHAR.json", "OUT.pdf"}, run_pdf});

}  // namespace

}  // namespace zarn::cli
