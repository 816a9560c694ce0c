/*
 * Maps each Shortcut to its key sequences, formats them for labels and installs them on the main
 * window. shortcut_keys is the single table. shortcut_text and with_key show only its first
 * sequence, while bind makes one QShortcut for every sequence. Each of those shortcuts is ignored
 * while a modal window is active.
 */
#include "app/Shortcuts.h"

#include "app/CharacterTab.h"
#include "app/ZARNApp.h"

#include <QApplication>
#include <QShortcut>

#include <functional>

namespace zarn {

QList<QKeySequence> shortcut_keys(Shortcut which)
{
    using K = QKeySequence;
    switch (which) {
    case Shortcut::NewTab: return {K(Qt::CTRL | Qt::Key_N)};
    case Shortcut::Open: return {K(Qt::CTRL | Qt::Key_O)};
    case Shortcut::Save: return {K(Qt::CTRL | Qt::Key_S)};
    case Shortcut::SaveAs: return {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    case Shortcut::Preview: return {K(Qt::CTRL | Qt::Key_P)};
    case Shortcut::CloseTab: return {K(Qt::CTRL | Qt::Key_W)};
    case Shortcut::NextTab: return {K(Qt::CTRL | Qt::Key_Tab), K(Qt::CTRL | Qt::Key_PageDown)};
    case Shortcut::PreviousTab:
        // Shift+Tab arrives as Backtab. An X11 keyboard offers a key press under each
        // of its readings (Ctrl+Shift+Tab is also offered as Ctrl+Backtab), and a
        // press that two bindings take is ambiguous and does nothing: no two keys
        // bound here may be readings of one press (see x11_readings in the tests).
        return {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
            K(Qt::CTRL | Qt::Key_PageUp)};
    case Shortcut::Page1:
    case Shortcut::Page2:
    case Shortcut::Page3:
    case Shortcut::Page4:
    case Shortcut::Page5:
    case Shortcut::Page6: {
        // For Page3 the offset is 2, giving Alt+3; this relies on Page1 to Page6 and Key_1 onward
        // being consecutive values.
        const int offset = static_cast<int>(which) - static_cast<int>(Shortcut::Page1);
        return {K(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + offset))};
    }
    case Shortcut::Quit: return {K(Qt::CTRL | Qt::Key_Q)};
    case Shortcut::Redo: return {K(Qt::CTRL | Qt::Key_Y)};
    }
    // Reached only for a value outside the enum; no keys are bound for it.
    return {};
}

QString shortcut_text(Shortcut which)
{
    const QList<QKeySequence> keys = shortcut_keys(which);
    // NativeText spells the keys as the platform does, for example Ctrl+S, or ⌘S on macOS; a
    // shortcut without keys gives an empty text.
    return keys.isEmpty() ? QString() : keys.front().toString(QKeySequence::NativeText);
}

Shortcut page_shortcut(int index)
{
    // Meaningful for index 0 to 5 only, giving Page1 to Page6.
    return static_cast<Shortcut>(static_cast<int>(Shortcut::Page1) + index);
}

// A translated text can place the key itself with {key}; otherwise it is appended, so "Save"
// becomes "Save (Ctrl+S)".
QString with_key(QString text, Shortcut which)
{
    const QString key = shortcut_text(which);
    if (text.contains(QLatin1String("{key}")))
        return text.replace(QLatin1String("{key}"), key);
    return text + QStringLiteral(" (") + key + QLatin1Char(')');
}

namespace {

void bind(ZARNApp& app, Shortcut which, std::function<void()> action)
{
    for (const QKeySequence& key : shortcut_keys(which)) {
        auto* shortcut = new QShortcut(key, &app);
        // Fires whenever the main window or any of its children has focus.
        shortcut->setContext(Qt::WindowShortcut);
        // Holding a key down runs the action once, not repeatedly.
        shortcut->setAutoRepeat(false);
        QObject::connect(shortcut, &QShortcut::activated, &app, [action] {
            // A modal window (a message box, a file dialog) owns the keyboard.
            if (QApplication::activeModalWidget())
                return;
            action();
        });
    }
}

// Does nothing when no tab is active.
void on_active_tab(ZARNApp& app, void (CharacterTab::*what)())
{
    if (CharacterTab* tab = app.active_tab())
        (tab->*what)();
}

}  // namespace

void install_shortcuts(ZARNApp& app)
{
    ZARNApp* a = &app;
    bind(app, Shortcut::NewTab, [a] { a->_new_tab(); });
    bind(app, Shortcut::Open, [a] { a->open_with_dialog(); });
    bind(app, Shortcut::Save, [a] { on_active_tab(*a, &CharacterTab::quick_save); });
    bind(app, Shortcut::SaveAs, [a] { on_active_tab(*a, &CharacterTab::save); });
    bind(app, Shortcut::Preview, [a] { on_active_tab(*a, &CharacterTab::open_preview); });
    bind(app, Shortcut::CloseTab, [a] { a->_close_tab(a->active_index()); });
    bind(app, Shortcut::NextTab, [a] { a->step_tab(1); });
    bind(app, Shortcut::PreviousTab, [a] { a->step_tab(-1); });
    // Six pages, Alt+1 to Alt+6; index i shows page i of the active tab and nothing happens when
    // no tab is active.
    for (int i = 0; i < 6; ++i)
        bind(app, page_shortcut(i), [a, i] {
            if (CharacterTab* tab = a->active_tab())
                tab->show_page(i);
        });
    bind(app, Shortcut::Quit, [a] { a->close(); });
}

}  // namespace zarn
