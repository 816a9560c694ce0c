/*
 * Builds the program's icon once from images bundled as resources, and hands it to the application
 * together with the desktop entry name.
 */
#include "ui/AppIcon.h"

#include <QGuiApplication>

namespace zarn {

QIcon app_icon()
{
    // Made once: every window shares the same icon.
    static const QIcon icon = [] {
        QIcon made;
        // Each image is added with its own pixel size, so the toolkit can pick the nearest one.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            made.addFile(QStringLiteral(":/zarn2nd/icons/zarn2nd_%1.png").arg(size), QSize(size, size));
        return made;
    }();
    return icon;
}

QString desktop_file_name()
{
    return QStringLiteral("zarn2nd");
}

void apply_program_identity()
{
    QGuiApplication::setWindowIcon(app_icon());
    QGuiApplication::setDesktopFileName(desktop_file_name());
}

}  // namespace zarn
