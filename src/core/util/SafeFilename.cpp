#include "util/SafeFilename.h"

#include <QString>

namespace zarn {

std::string safe_filename(std::string_view name)
{
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Control characters have no place in a file name; a NUL would even cut the
    // name short where the system takes it.
    text.removeIf([](QChar ch) { return ch.category() == QChar::Other_Control; });
    for (QChar& ch : text) {
        switch (ch.unicode()) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|': ch = u'_'; break;
        default: break;
        }
    }
    // Unicode white space, as a name typed by the user may carry any of it.
    text = text.trimmed();
    return text.isEmpty() ? std::string("character") : text.toStdString();
}

}  // namespace zarn
