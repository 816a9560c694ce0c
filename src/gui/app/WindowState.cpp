#include "app/WindowState.h"

#include <nlohmann/json.hpp>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace zarn {

namespace {

std::optional<int> int_member(const nlohmann::ordered_json& state, const char* key)
{
    const auto found = state.find(key);
    if (found == state.end() || !found->is_number_integer())
        return std::nullopt;
    const auto value = found->get<std::int64_t>();
    if (value < -100000 || value > 100000)
        return std::nullopt;
    return static_cast<int>(value);
}

// A strip along the top of the window, where its title bar is: the window can be
// grabbed and moved when a good part of it is on a screen.
bool reachable(const QRect& window)
{
    const QRect title_strip(window.x(), window.y(), window.width(), 30);
    const int enough = std::min(100, window.width());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect on = screen->availableGeometry().intersected(title_strip);
        if (on.width() >= enough && on.height() >= std::min(10, window.height()))
            return true;
    }
    return false;
}

}  // namespace

nlohmann::ordered_json window_state_of(const QWidget& window)
{
    const QRect normal =
        window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    state["x"] = normal.x();
    state["y"] = normal.y();
    state["width"] = normal.width();
    state["height"] = normal.height();
    state["maximized"] = window.isMaximized();
    return state;
}

QRect place_on_a_screen(const QRect& wanted)
{
    if (reachable(wanted)) {
        // No larger than the screen it stands on (a crafted size would make a window
        // of gigabytes).
        const QScreen* screen =
            QGuiApplication::screenAt(wanted.topLeft() + QPoint(std::min(100, wanted.width()) / 2, 5));
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? QRect(wanted.topLeft(), wanted.size().boundedTo(screen->availableGeometry().size()))
                      : wanted;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return wanted;
    const QRect area = primary->availableGeometry();
    QRect placed(QPoint(0, 0), wanted.size().boundedTo(area.size()));
    placed.moveCenter(area.center());
    return placed;
}

void restore_window_state(QWidget& window, const nlohmann::ordered_json& state)
{
    if (!state.is_object())
        return;
    const auto x = int_member(state, "x");
    const auto y = int_member(state, "y");
    const auto width = int_member(state, "width");
    const auto height = int_member(state, "height");
    if (x && y && width && height && *width > 0 && *height > 0) {
        QRect placed = place_on_a_screen(QRect(*x, *y, *width, *height));
        // The window's own minimum wins over a screen smaller than it.
        placed.setSize(placed.size().expandedTo(window.minimumSize()));
        window.setGeometry(placed);
    }
    if (const auto maximized = state.find("maximized");
        maximized != state.end() && maximized->is_boolean() && maximized->get<bool>())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

}  // namespace zarn
