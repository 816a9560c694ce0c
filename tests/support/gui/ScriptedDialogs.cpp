/*
 * Implements Dialogs for tests. Each method first appends a Call to calls and then takes its
 * answer from the front of a queue, so one test can check both what was asked and in what order.
 * The two file dialogs share file_answers and the two yes/no forms share yes_no_answers, so those
 * answers are used up in call order across both methods. Every queue is filled by the test before
 * it drives the interface. When a queue is empty, the method gives the cancel result: nullopt,
 * false, or the escape index.
 */
#include "ScriptedDialogs.h"

namespace zarn {

// Copies the matching calls in the order they were recorded; the result is empty when no call has
// that kind.
QList<ScriptedDialogs::Call> ScriptedDialogs::of_kind(Kind kind) const
{
    QList<Call> found;
    for (const Call& call : calls)
        if (call.kind == kind)
            found << call;
    return found;
}

ScriptedDialogs::Call ScriptedDialogs::last() const
{
    // The fallback lets a test read last() without first checking that calls is non-empty.
    return calls.isEmpty() ? Call{Kind::Info, {}, {}, {}, false} : calls.last();
}

std::optional<QString> ScriptedDialogs::next_file()
{
    if (file_answers.empty())
        return std::nullopt;
    // A queued nullopt gives the same result as an empty queue, and also uses up one entry.
    std::optional<QString> answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::save_file(QWidget*, const FileDialogOptions& options)
{
    // The options are kept whole, so a test can check more than the title; the text stays empty.
    calls << Call{Kind::SaveFile, options.title, {}, options, false};
    return next_file();
}

std::optional<QString> ScriptedDialogs::open_file(QWidget*, const FileDialogOptions& options)
{
    calls << Call{Kind::OpenFile, options.title, {}, options, false};
    return next_file();
}

void ScriptedDialogs::info(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::Info, title, text, {}, false};
}

void ScriptedDialogs::warning(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::Warning, title, text, {}, false};
}

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::Error, title, text, {}, false};
}

bool ScriptedDialogs::next_yes_no()
{
    if (yes_no_answers.empty())
        return false;
    bool answer = yes_no_answers.front();
    yes_no_answers.pop_front();
    return answer;
}

bool ScriptedDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::YesNo, title, text, {}, false};
    return next_yes_no();
}

bool ScriptedDialogs::ask_yes_no_warning(QWidget*, const QString& title, const QString& text)
{
    // Only warning_icon true tells this call apart from ask_yes_no.
    calls << Call{Kind::YesNo, title, text, {}, true};
    return next_yes_no();
}

std::optional<QString> ScriptedDialogs::ask_text(
    QWidget*, const QString& title, const QString& prompt, const QString&)
{
    // The initial text argument is not recorded; only the title and the prompt are.
    calls << Call{Kind::Text, title, prompt, {}, false};
    if (text_answers.empty())
        return std::nullopt;
    std::optional<QString> answer = text_answers.front();
    text_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::pick_colour(QWidget*, const QString& title, const QString& initial)
{
    // The starting colour goes into the text field of the Call.
    calls << Call{Kind::Colour, title, initial, {}, false};
    if (colour_answers.empty())
        return std::nullopt;
    std::optional<QString> answer = colour_answers.front();
    colour_answers.pop_front();
    return answer;
}

int ScriptedDialogs::choose(QWidget*, const QString& title, const QString& text, const QStringList& buttons,
    int default_index, int escape_index)
{
    calls << Call{Kind::Choice, title, text, {}, false};
    // A Choice is appended with every Choice call, so the nth entry of choices belongs to the nth
    // call of kind Choice.
    choices << Choice{buttons, default_index, escape_index};
    if (choice_answers.empty())
        return escape_index;
    // A scripted index is returned as it is, without checking it against the number of buttons.
    const int answer = choice_answers.front();
    choice_answers.pop_front();
    return answer;
}

}  // namespace zarn
