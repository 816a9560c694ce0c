#pragma once
// Dialogs answered from a script, for the interface tests: every call is recorded,
// and answers are taken from queues in order. An empty queue answers as a user who
// cancels (no path, No, no text).

#include "ui/Dialogs.h"

#include <QList>

#include <deque>

namespace zarn {

class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { SaveFile, OpenFile, Info, Warning, Error, YesNo, Text, Colour, Choice };

    struct Call {
        Kind kind;
        QString title;
        QString text;  // message or prompt
        FileDialogOptions options;  // file dialogs only
        bool warning_icon;  // yes/no questions asked with the warning icon
    };

    // Answers, used in order. std::nullopt stands for Cancel.
    std::deque<std::optional<QString>> file_answers;
    std::deque<bool> yes_no_answers;
    std::deque<std::optional<QString>> text_answers;
    std::deque<std::optional<QString>> colour_answers;
    // Indexes of the buttons chosen; an empty queue answers with the escape button.
    std::deque<int> choice_answers;

    QList<Call> calls;
    // The buttons of each choice asked (a call of kind Choice), in order.
    struct Choice {
        QStringList buttons;
        int default_index;
        int escape_index;
    };
    QList<Choice> choices;

    // The calls of one kind, in order.
    QList<Call> of_kind(Kind kind) const;
    // The last call, or a call of kind Info with empty texts when there was none.
    Call last() const;

    std::optional<QString> save_file(QWidget* parent, const FileDialogOptions& options) override;
    std::optional<QString> open_file(QWidget* parent, const FileDialogOptions& options) override;
    void info(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    // Recorded as a yes/no question (kind YesNo) with warning_icon set.
    bool ask_yes_no_warning(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> ask_text(
        QWidget* parent, const QString& title, const QString& prompt, const QString& initial) override;
    // The call's text is the colour the chooser starts from.
    std::optional<QString> pick_colour(
        QWidget* parent, const QString& title, const QString& initial) override;
    int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
        int default_index, int escape_index) override;

private:
    std::optional<QString> next_file();
    bool next_yes_no();
};

}  // namespace zarn
