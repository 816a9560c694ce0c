#pragma once
// The A4 PDF character sheet: export_pdf draws a character (page 1 with the header
// band, details, stats, attributes and defects, weapons, skills and equipment notes;
// page 2 with the rows that did not fit; the mecha pages) and writes the file through
// the safe save, so a failed export writes nothing and leaves an older file of the
// same name whole. The character is read, never changed.

#include "util/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

class CharacterState;

struct PdfExportFailure {
    // The path leads into a folder that does not exist (the only file the sheet
    // could miss); anything else is a general failure.
    bool missing_file = false;
    std::string message;
};

// The name of the logo image looked for beside the program.
inline constexpr const char* SHEET_LOGO_FILE = "ZARN2_Retro_logo_qorvi_250px.png";

// The first of the folders that holds the logo file; nothing when none does. The
// program looks in the bundle folder, the executable's folder and the current folder,
// in this order (sheet_logo_folders).
std::optional<std::filesystem::path> find_sheet_logo(const std::vector<std::filesystem::path>& folders);

// The sheet as PDF bytes, drawn in memory (compression off gives content streams
// that can be read back as text). Fails on a skill level or modifier that holds no
// whole number, or when the PDF library reports an error.
Result<std::string> sheet_pdf_bytes(const CharacterState& state, bool compress = true,
    const std::vector<std::filesystem::path>& logo_folders = {});

// Nothing on success.
[[nodiscard]] std::optional<PdfExportFailure> export_pdf(const CharacterState& state,
    const std::filesystem::path& out_path, const std::vector<std::filesystem::path>& logo_folders = {});

}  // namespace zarn
