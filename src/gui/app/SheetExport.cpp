#include "app/SheetExport.h"

namespace zarn {

std::optional<SheetFailure> export_character_sheet(const CharacterState&, const QString&)
{
    return SheetFailure{false, QStringLiteral("The PDF character sheet is not available in this "
                                              "version of the program; nothing was written.")};
}

} // namespace zarn
