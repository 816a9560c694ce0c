// zarn2nd-cli png: the pages of the character sheet as PNG pictures, one file a page,
// drawn from the same layout as the PDF.

#include "CharacterLoading.h"

#include "output/sheet/PdfSheet.h"
#include "output/sheet/SheetPages.h"
#include "startup/Folders.h"
#include "util/FileIo.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace zarn::cli {

namespace {

constexpr int DEFAULT_DPI = 150;
constexpr int MIN_DPI = 10;
constexpr int MAX_DPI = 1200;
constexpr int USAGE_ERROR = 2;

std::optional<int> read_dpi(const std::string& text)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < MIN_DPI || value > MAX_DPI)
        return std::nullopt;
    return value;
}

int run_png(const CommandArgs& args, Io& io)
{
    int dpi = DEFAULT_DPI;
    if (const auto given = args.option("dpi")) {
        const auto read = read_dpi(*given);
        if (!read) {
            io.err << "zarn2nd-cli png: --dpi takes a whole number from " << MIN_DPI << " to " << MAX_DPI
                   << ", not \"" << *given << "\"\n";
            return USAGE_ERROR;
        }
        dpi = *read;
    }
    const std::filesystem::path character = args.positional.at(0);
    const std::filesystem::path folder = args.positional.at(1);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        io.err << "Export failed: " << folder.string() << " is no folder.\n";
        return 1;
    }

    auto loaded = load_character_for_command(args, io);
    if (loaded.exit_code)
        return loaded.exit_code;

    // Every page is drawn before the first file is written: a character that cannot
    // be drawn leaves the folder as it was.
    std::vector<std::string> images;
    Status drawn = ok_status();
    {
        // The logo is looked for in the bundle, beside the executable, then here.
        const Result<SheetPages> pages =
            lay_out_sheet(*loaded.state, {_bundle_dir(), _exe_dir(), std::filesystem::current_path(ec)});
        if (!pages)
            drawn = Status::failure(pages.error());
        for (int page = 0; drawn && page < pages->page_count(); ++page) {
            Result<std::string> png = pages->png(page, dpi);
            if (png)
                images.push_back(std::move(*png));
            else
                drawn = Status::failure(png.error());
        }
    }
    // The command ends the process: the fonts go back (a leak checker stays quiet).
    release_sheet_fonts();
    if (!drawn) {
        io.err << "Export failed: " << drawn.error() << "\n";
        return 1;
    }

    const std::string stem = character.stem().string();
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::filesystem::path out = folder / (stem + '-' + std::to_string(i + 1) + ".png");
        if (const Status saved = safe_save(out, images[i]); !saved) {
            io.err << "Export failed: " << saved.error() << "\n";
            return 1;
        }
        io.out << out.string() << "\n";
    }
    return 0;
}

const Command png_command(
    {"png", "write each page of the character sheet as a PNG picture (OUTDIR/CHAR-1.png, CHAR-2.png, ...)",
        {rules_option(), {"dpi", "N", "pixels per inch, from 10 to 1200 (default 150)"}},
        {"CHAR.json", "OUTDIR"}, run_png});

}  // namespace

}  // namespace zarn::cli
