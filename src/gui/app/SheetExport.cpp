#include "app/SheetExport.h"

#include "app/CharacterTab.h"
#include "app/ZARNApp.h"
#include "output/sheet/PdfSheet.h"
#include "startup/Folders.h"
#include "windows/SheetPreviewWindow.h"

#include <system_error>
#include <vector>

namespace zarn {

namespace {

// The logo is looked for in the bundle, beside the executable, then here.
std::vector<std::filesystem::path> logo_folders()
{
    std::error_code ec;
    return {_bundle_dir(), _exe_dir(), std::filesystem::current_path(ec)};
}

}  // namespace

Status export_character_sheet(
    const CharacterState& state, const QString& path, std::vector<char32_t>* unprintable)
{
    return export_pdf(state, std::filesystem::path(path.toStdString()), logo_folders(), unprintable);
}

void open_sheet_preview(CharacterTab& tab)
{
    auto* preview = tab.findChild<SheetPreviewWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!preview) {
        preview = new SheetPreviewWindow(&tab, tab.state, logo_folders());
        QObject::connect(&tab, &CharacterTab::refreshed, preview, &SheetPreviewWindow::character_changed);
        QObject::connect(preview, &SheetPreviewWindow::save_pdf_requested, &tab, &CharacterTab::export_pdf);
        if (auto* app = qobject_cast<ZARNApp*>(tab.window()))
            QObject::connect(app, &ZARNApp::language_switched, preview, &SheetPreviewWindow::retext);
    }
    preview->show();
    preview->raise();
    preview->activateWindow();
}

}  // namespace zarn
