/*
 * Wraps Qt's modal dialogs behind QtDialogs and turns each outcome into a plain return value: an
 * optional that is empty when the user cancels, a yes/no bool, or a button index. Every call
 * blocks in the dialog's own event loop until the dialog closes. Both file dialogs share one
 * helper, whose accept mode picks the file mode and whether a proposed name is filled in.
 */
#include "ui/QtDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zarn {

namespace {

std::optional<QString> run_file_dialog(
    QWidget* parent, const FileDialogOptions& options, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, options.title, options.start_dir, file_filter(options.types));
    dialog.setAcceptMode(mode);
    // Save accepts a name that does not exist yet; open requires an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!options.default_suffix.isEmpty())
        dialog.setDefaultSuffix(options.default_suffix);
    // An open dialog starts with no name typed: a proposed name that does not exist
    // would only keep Open disabled.
    if (mode == QFileDialog::AcceptSave && !options.proposed_name.isEmpty())
        dialog.selectFile(options.proposed_name);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // An accepted dialog that hands back no path counts as cancelled, so callers never get an
    // empty string.
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

}  // namespace

std::optional<QString> QtDialogs::save_file(QWidget* parent, const FileDialogOptions& options)
{
    return run_file_dialog(parent, options, QFileDialog::AcceptSave);
}

std::optional<QString> QtDialogs::open_file(QWidget* parent, const FileDialogOptions& options)
{
    return run_file_dialog(parent, options, QFileDialog::AcceptOpen);
}

void QtDialogs::info(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::critical(parent, title, text);
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text)
{
    // No is the default button, so pressing Enter without choosing answers no.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool QtDialogs::ask_yes_no_warning(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::ask_text(
    QWidget* parent, const QString& title, const QString& prompt, const QString& initial)
{
    bool ok = false;
    QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::pick_colour(QWidget* parent, const QString& title, const QString& initial)
{
    const QColor chosen = QColorDialog::getColor(QColor(initial), parent, title);
    // An invalid colour means the dialog was cancelled; otherwise the name comes back as
    // "#rrggbb".
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.name(QColor::HexRgb);
}

int QtDialogs::choose(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
    int default_index, int escape_index)
{
    // NoButton starts the box empty, so only the given labels appear, in order, and their
    // positions match the indexes in buttons.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton*> made;
    for (const QString& label : buttons)
        made << box.addButton(label, QMessageBox::ActionRole);
    // An out-of-range index such as -1 leaves Qt's own default or escape choice in place.
    if (default_index >= 0 && default_index < made.size())
        box.setDefaultButton(made[default_index]);
    if (escape_index >= 0 && escape_index < made.size())
        box.setEscapeButton(made[escape_index]);
    box.exec();
    const int chosen = static_cast<int>(made.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    // When no button from the list was clicked, indexOf gives -1 and the escape index is returned
    // instead; that value may itself be -1 or out of range if the caller passed one.
    return chosen >= 0 ? chosen : escape_index;
}

}  // namespace zarn
