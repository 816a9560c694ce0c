#include "ui/ToolkitSettings.h"

#include "startup/Folders.h"

#include <QSettings>
#include <QString>

namespace zarn {

void keep_toolkit_settings_in_bundle()
{
    if (!folders().packaged)
        return;
    const QString dir = QString::fromStdU16String(folders().config_dir.u16string());
    // On Unix-like systems the native format is the ini format; set both anyway.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

}  // namespace zarn
