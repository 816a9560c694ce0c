/*
 * Declares the Qt implementation of the Dialogs interface. Every override takes as its first
 * argument the widget the dialog belongs to. The file pickers, the text prompt and the colour
 * prompt return an optional string, the yes/no questions a bool and `choose` an int, so callers
 * depend only on the Dialogs interface.
 */
#pragma once
// The program's dialogs: Qt's standard file dialogs and message boxes.

#include "ui/Dialogs.h"

namespace zarn {

// Marked final: other dialog behaviour comes from another Dialogs subclass, not from overriding
// these.
class QtDialogs final : public Dialogs {
public:
    std::optional<QString> save_file(QWidget* parent, const FileDialogOptions& options) override;
    std::optional<QString> open_file(QWidget* parent, const FileDialogOptions& options) override;
    void info(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no_warning(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> ask_text(
        QWidget* parent, const QString& title, const QString& prompt, const QString& initial) override;
    std::optional<QString> pick_colour(
        QWidget* parent, const QString& title, const QString& initial) override;
    int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
        int default_index, int escape_index) override;
};

}  // namespace zarn
