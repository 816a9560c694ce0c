#pragma once
// The A4 PDF character sheet: export_pdf draws a character (page 1 with the header
// band, details, stats, attributes and defects, weapons, skills and equipment notes;
// the rows and sections that did not fit on continuation pages; the mecha pages) and
// writes the file through the safe save, so a failed export writes nothing and leaves
// an older file of the same name whole. The character is read, never changed.
//
// Text goes through Pango and Cairo (TextShaper, PdfCanvas): every script the
// installed fonts cover prints, and the PDF's text layer copies and searches as typed.

#include "util/Result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zarn {

class CharacterState;

namespace sheet {
class PdfCanvas;
}

// The name of the logo image looked for beside the program.
inline constexpr const char* SHEET_LOGO_FILE = "ZARN2_Retro_logo_qorvi_250px.png";

// The first of the folders that holds the logo file; nothing when none does. The
// program looks in the bundle folder, the executable's folder and the current folder,
// in this order (sheet_logo_folders).
std::optional<std::filesystem::path> find_sheet_logo(const std::vector<std::filesystem::path>& folders);

// Called before each page is painted into the PDF, with its number from 1 (tests use
// it to make the drawing fail).
using SheetPageHook = std::function<void(int page, sheet::PdfCanvas& canvas)>;

// The sheet as PDF bytes, drawn in memory. Fails on a skill level or modifier that
// holds no whole number, or when anything goes wrong while drawing (an exception, an
// error of the PDF library): the message says what; nothing is left half done.
// `unprintable` receives the characters that print as the missing-glyph box or as
// U+FFFD (sorted, each once; sheet::unprintable_message names them for the user).
Result<std::string> sheet_pdf_bytes(const CharacterState& state,
    const std::vector<std::filesystem::path>& logo_folders = {}, const SheetPageHook& before_page = {},
    std::vector<char32_t>* unprintable = nullptr);

// Gives back the fonts and font caches the exports keep for the next one, fontconfig's
// configuration included. Only for a process that uses fontconfig for nothing else
// (zarn2nd-cli; the sheet tests), before it ends, so that a leak checker is quiet.
void release_sheet_fonts();

// A path that leads into a folder that does not exist (the only file the sheet could
// miss) fails with kind MissingFolder; any other failure is General.
Status export_pdf(const CharacterState& state, const std::filesystem::path& out_path,
    const std::vector<std::filesystem::path>& logo_folders = {},
    std::vector<char32_t>* unprintable = nullptr);

}  // namespace zarn
