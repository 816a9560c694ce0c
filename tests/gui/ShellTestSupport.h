#pragma once
// Shared helpers of the main window, character tab and Core page tests: rules
// fixtures put in force through the program's own language apply, folders in a
// scratch directory, scripted dialogs, and finding and driving widgets by name.

#include "BuildPaths.h"
#include "pages/CharacterPage.h"
#include "app/CharacterTab.h"
#include "ScriptedDialogs.h"
#include "app/TabStrip.h"
#include "app/ZARNApp.h"
#include "history/DeleteEntryCommand.h"
#include "history/DeletionHistory.h"
#include "model/CharacterState.h"
#include "rules/RulesConfig.h"
#include "rules/RuleTables.h"
#include "startup/Folders.h"
#include "startup/LanguageList.h"
#include "startup/LanguageRules.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace zarn::shell_test {

inline QString fixture_path(const QString& name)
{
    return QStringLiteral(ZARN_FIXTURES_DIR "/gui/") + name;
}

// A scratch program folder whose configuration folder holds the gui fixtures
// "zarn2nd_config_<code>.toml", with the folders of the program pointed at it.
class Sandbox {
public:
    Sandbox()
    {
        Folders f = Folders::development_run(dir.path().toStdString());
        QDir().mkpath(QString::fromStdString(f.config_dir.string()));
        QDir().mkpath(QString::fromStdString(f.chars_dir.string()));
        QDir().mkpath(QString::fromStdString(f.mecha_dir.string()));
        for (const char* code : {"eng", "fra", "bad"}) {
            const QString name = QStringLiteral("zarn2nd_config_%1.toml").arg(QLatin1String(code));
            QFile::copy(
                fixture_path(name), QString::fromStdString((f.config_dir / name.toStdString()).string()));
        }
        folders = f;
        set_folders(f);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    Folders folders;
};

// Deletes a main window without its close questions: every tab is marked saved first.
inline void discard_main_window(ZARNApp* app)
{
    if (!app)
        return;
    for (CharacterTab* tab : app->tabs())
        tab->state.mark_clean();
    delete app;
}

// Puts a language of the sandbox in force; fails the test when it does not apply.
inline bool use_language(const std::string& code)
{
    const Status applied = _apply_lang(code);
    if (!applied.ok())
        qWarning("language %s did not apply: %s", code.c_str(), applied.error().c_str());
    return applied.ok();
}

// Installs scripted dialogs and returns them (owned by the dialog seam).
inline ScriptedDialogs* script_dialogs()
{
    auto owned = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* raw = owned.get();
    set_dialogs(std::move(owned));
    return raw;
}

template <class W = QWidget>
W* find(QWidget* root, const QString& name)
{
    W* found = root->findChild<W*>(name);
    if (!found)
        qWarning("no widget named %s", qPrintable(name));
    return found;
}

inline QString text_of(QWidget* root, const QString& name)
{
    if (auto* label = root->findChild<QLabel*>(name))
        return label->text();
    if (auto* button = root->findChild<QAbstractButton*>(name))
        return button->text();
    return QStringLiteral("<no widget %1>").arg(name);
}

// Replaces a field's text the way a player does: select all, then type.
inline void retype(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

inline void click(QWidget* root, const QString& name)
{
    if (auto* button = find<QAbstractButton>(root, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the main window's tab at that index, in the middle of its label.
inline void click_tab(ZARNApp* app, int index)
{
    TabStrip* bar = app->tab_strip();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

// A text of the Summary page as a screen reader finds it: its words and where it
// stands in the page's rows widget.
struct SummaryText {
    QString text;
    QRect rect;
};

// The Summary page's texts, in reading order, read through the accessibility
// interface of its rows (the page paints them; there is no widget per text).
inline std::vector<SummaryText> summary_texts(QWidget* page)
{
    std::vector<SummaryText> texts;
    auto* rows = page->findChild<QWidget*>(QStringLiteral("summary_body"));
    if (!rows)
        return texts;
    QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(rows);
    for (int i = 0; pane && i < pane->childCount(); ++i) {
        const QAccessibleInterface* child = pane->child(i);
        const QRect on_screen = child->rect();
        texts.push_back({child->text(QAccessible::Name),
            QRect(rows->mapFromGlobal(on_screen.topLeft()), on_screen.size())});
    }
    return texts;
}

// Deletes the attribute at `position` as its row's delete button does: through the
// tab's deletion history, so that Ctrl+Z brings it back.
inline void delete_attribute(CharacterTab& tab, std::size_t position)
{
    tab.history().push(new DeleteEntryCommand(tab.state, tab.state.attributes, position));
}

}  // namespace zarn::shell_test
