#include "ScriptedDialogs.h"

namespace zarn {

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
    return calls.isEmpty() ? Call{Kind::Info, {}, {}, {}} : calls.last();
}

std::optional<QString> ScriptedDialogs::next_file()
{
    if (file_answers.empty())
        return std::nullopt;
    std::optional<QString> answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::save_file(QWidget*, const FileDialogOptions& options)
{
    calls << Call{Kind::SaveFile, options.title, {}, options};
    return next_file();
}

std::optional<QString> ScriptedDialogs::open_file(QWidget*, const FileDialogOptions& options)
{
    calls << Call{Kind::OpenFile, options.title, {}, options};
    return next_file();
}

void ScriptedDialogs::info(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::Info, title, text, {}};
}

void ScriptedDialogs::warning(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::Warning, title, text, {}};
}

void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::Error, title, text, {}};
}

bool ScriptedDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text)
{
    calls << Call{Kind::YesNo, title, text, {}};
    if (yes_no_answers.empty())
        return false;
    bool answer = yes_no_answers.front();
    yes_no_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::ask_text(
    QWidget*, const QString& title, const QString& prompt, const QString&)
{
    calls << Call{Kind::Text, title, prompt, {}};
    if (text_answers.empty())
        return std::nullopt;
    std::optional<QString> answer = text_answers.front();
    text_answers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::pick_colour(QWidget*, const QString& title, const QString& initial)
{
    calls << Call{Kind::Colour, title, initial, {}};
    if (colour_answers.empty())
        return std::nullopt;
    std::optional<QString> answer = colour_answers.front();
    colour_answers.pop_front();
    return answer;
}

}  // namespace zarn
