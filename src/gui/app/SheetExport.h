#pragma once
// Writing a character's PDF sheet, as the character tab's PDF button asks for it.

#include "util/Result.h"

#include <QString>

#include <vector>

namespace zarn {

class CharacterState;

// Writes the sheet to the path. A path into a folder that does not exist fails with
// kind MissingFolder (a file the sheet needs is missing); any other failure is General.
// `unprintable` receives the characters that printed as a box (see PdfSheet.h).
Status export_character_sheet(
    const CharacterState& state, const QString& path, std::vector<char32_t>* unprintable = nullptr);

}  // namespace zarn
