#include "app/SheetExport.h"

#include "output/sheet/PdfSheet.h"
#include "startup/Folders.h"

#include <system_error>

namespace zarn {

Status export_character_sheet(
    const CharacterState& state, const QString& path, std::vector<char32_t>* unprintable)
{
    // The logo is looked for in the bundle, beside the executable, then here.
    std::error_code ec;
    return export_pdf(state, std::filesystem::path(path.toStdString()),
        {_bundle_dir(), _exe_dir(), std::filesystem::current_path(ec)}, unprintable);
}

}  // namespace zarn
