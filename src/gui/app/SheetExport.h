#pragma once
// Writing a character's PDF sheet, as the character tab's PDF button asks for it.

#include <QString>

#include <optional>

namespace zarn {

class CharacterState;

struct SheetFailure {
    bool missing_file = false;  // a file the sheet needs is missing
    QString message;
};

// Writes the sheet to the path; nothing on success.
std::optional<SheetFailure> export_character_sheet(const CharacterState& state, const QString& path);

}  // namespace zarn
