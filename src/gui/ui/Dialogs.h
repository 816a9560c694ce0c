#pragma once
// The standard dialogs of the program behind one interface, so that every file
// dialog, message box and prompt can be answered by a script in the interface tests.
// The windows call dialogs(); the program uses the Qt dialogs, tests install
// ScriptedDialogs with set_dialogs().

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace zarn {

// One file type of a file dialog: label and patterns, e.g. {"ZARN Character", "*.json"}.
struct FileType {
    QString label;
    QString patterns;
};

struct FileDialogOptions {
    QString title;
    QString start_dir;  // empty: where the toolkit's dialog opens by itself
    QString proposed_name;  // save dialogs only
    QString default_suffix;  // without the dot, e.g. "json"
    QList<FileType> types;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The chosen path, or nothing when the user cancels. The save dialog asks
    // before replacing an existing file.
    virtual std::optional<QString> save_file(QWidget* parent, const FileDialogOptions& options) = 0;
    virtual std::optional<QString> open_file(QWidget* parent, const FileDialogOptions& options) = 0;

    virtual void info(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // True for Yes. No is the default answer.
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // The same question with the warning icon, for what cannot be undone (deleting a
    // mecha or an arsenal weapon). Dialogs without an icon of their own ask as
    // ask_yes_no does.
    virtual bool ask_yes_no_warning(QWidget* parent, const QString& title, const QString& text);
    // The entered text, or nothing when the user cancels.
    virtual std::optional<QString> ask_text(
        QWidget* parent, const QString& title, const QString& prompt, const QString& initial = {}) = 0;
    // The chosen colour as "#" and six hexadecimal digits, or nothing when the user
    // cancels; the chooser starts from `initial`.
    virtual std::optional<QString> pick_colour(
        QWidget* parent, const QString& title, const QString& initial) = 0;
    // A question with buttons of its own, texts in order; the answer is the index of
    // the button chosen. Return presses `default_index`; Escape and closing the box
    // answer `escape_index`.
    virtual int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
        int default_index, int escape_index) = 0;
};

// The dialogs in force (the Qt dialogs unless a test installed others).
Dialogs& dialogs();
// Installs other dialogs; nullptr restores the Qt dialogs.
void set_dialogs(std::unique_ptr<Dialogs> replacement);

// The filter string of a file dialog: "Label (patterns);;Label (patterns)".
QString file_filter(const QList<FileType>& types);

}  // namespace zarn
