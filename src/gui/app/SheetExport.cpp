#include "app/SheetExport.h"

#include "output/sheet/PdfSheet.h"

namespace zarn {

std::optional<SheetFailure> export_character_sheet(const CharacterState& state, const QString& path)
{
    const std::optional<PdfExportFailure> failure =
        export_pdf(state, std::filesystem::path(path.toStdString()));
    if (!failure)
        return std::nullopt;
    return SheetFailure{failure->missing_file, QString::fromStdString(failure->message)};
}

} // namespace zarn
