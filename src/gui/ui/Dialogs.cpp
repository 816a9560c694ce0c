/*
 * Keeps the dialogs in force in one process-wide slot and builds the filter strings for file
 * dialogs.
 */
#include "ui/Dialogs.h"

#include "ui/QtDialogs.h"

namespace zarn {

namespace {
std::unique_ptr<Dialogs>& installed()
{
    static std::unique_ptr<Dialogs> current;
    return current;
}
}  // namespace

Dialogs& dialogs()
{
    auto& current = installed();
    // Made whenever the slot is found empty, so after set_dialogs(nullptr) the next call brings
    // back the Qt dialogs.
    if (!current)
        current = std::make_unique<QtDialogs>();
    return *current;
}

void set_dialogs(std::unique_ptr<Dialogs> replacement)
{
    installed() = std::move(replacement);
}

bool Dialogs::ask_yes_no_warning(QWidget* parent, const QString& title, const QString& text)
{
    return ask_yes_no(parent, title, text);
}

QString file_filter(const QList<FileType>& types)
{
    QStringList parts;
    // {"ZARN Character", "*.json"} gives "ZARN Character (*.json)".
    for (const FileType& type : types)
        parts << QStringLiteral("%1 (%2)").arg(type.label, type.patterns);
    return parts.join(QStringLiteral(";;"));
}

}  // namespace zarn
