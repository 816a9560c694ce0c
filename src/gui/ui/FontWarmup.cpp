#include "ui/FontWarmup.h"

#include "ui/FontConfigPreload.h"

#include <QFont>
#include <QFontDatabase>

#if defined(ZARN_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace zarn {

namespace {

// The families the interface asks for by name (ui/Fonts): its serif and its
// fixed-width text.
const char* const TEXT_FAMILIES[] = {"Georgia", "Courier"};

#if defined(ZARN_HAVE_FONTCONFIG)
// One letter of each writing system in living use, and the signs the program draws
// (swords, shield, tick, gear, floppy disk).
constexpr char32_t SCRIPT_SAMPLES[] = {U'\u0416', U'\u03B1', U'\u0627', U'\u05D0', U'\u4E2D', U'\u3042',
    U'\uD55C', U'\u0E01', U'\u0905', U'\u0985', U'\u0A05', U'\u0A85', U'\u0B05', U'\u0B85', U'\u0C05',
    U'\u0C85', U'\u0D05', U'\u0D85', U'\u0E81', U'\u0F40', U'\u1000', U'\u10D0', U'\u0531', U'\u1200',
    U'\u13A0', U'\u1401', U'\u1780', U'\u1820', U'\u2D30', U'\u0710', U'\u0780', U'\u07CA', U'\uA000',
    U'\uA500', U'\u2694', U'\u2713', U'\u2699', U'\U0001F6E1', U'\U0001F4BE', U'\U0001F600'};

QStringList preferred_per_script(const char* family)
{
    QStringList found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern)
        return found;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Trimmed: only fonts that add characters the fonts before them lack.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!sorted)
        return found;
    for (const char32_t sample : SCRIPT_SAMPLES) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch
                || !FcCharSetHasChar(chars, sample))
                continue;
            FcChar8* name = nullptr;
            if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name) {
                const QString text = QString::fromUtf8(reinterpret_cast<const char*>(name));
                if (!found.contains(text))
                    found.append(text);
            }
            break;
        }
    }
    FcFontSetDestroy(sorted);
    return found;
}
#endif

}  // namespace

std::vector<std::pair<QString, QStringList>> FontWarmup::script_fallbacks()
{
    std::vector<std::pair<QString, QStringList>> out;
#if defined(ZARN_HAVE_FONTCONFIG)
    if (!FcInit())
        return out;
    for (const char* family : TEXT_FAMILIES)
        out.emplace_back(QString::fromLatin1(family), preferred_per_script(family));
#endif
    return out;
}

FontWarmup::FontWarmup()
    : _worker([this] {
          FontConfigPreload::wait();
          (void)QFontDatabase::families();
          _fallbacks = script_fallbacks();
      })
{
}

FontWarmup::~FontWarmup()
{
    wait();
}

void FontWarmup::wait()
{
    if (_worker.joinable())
        _worker.join();
    if (_applied)
        return;
    _applied = true;
    // Appended after the substitutes already given, which keep their place.
    for (const auto& [family, fallbacks] : _fallbacks)
        if (!fallbacks.isEmpty())
            QFont::insertSubstitutions(family, fallbacks);
}

}  // namespace zarn
