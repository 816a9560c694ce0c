#include "app/AuxWindows.h"

namespace zarn {

QWidget* make_arsenal_window(ZARNApp&)
{
    return nullptr;
}

QWidget* make_settings_window(ZARNApp&)
{
    return nullptr;
}

void retext_arsenal_window(QWidget*) {}

} // namespace zarn
