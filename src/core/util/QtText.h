#pragma once
// Text between the core and Qt: the core holds UTF-8 std::strings, widgets QStrings.

#include <QString>

#include <string>

namespace zarn {

inline QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace zarn
