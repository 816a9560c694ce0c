#pragma once
// Loads the font database (fontconfig's configuration and the list of installed
// families) on a worker thread, so that start-up does this while it reads the rules
// file instead of while it builds the first window. The database is shared by all
// threads; the font engines are not (Qt keeps them per thread), so looking up faces
// or shaping emoji on the worker would only be done twice.
//
// The worker also finds, for the interface's text fonts, the installed family that
// fontconfig prefers for each writing system (Cyrillic, Arabic, Han, Thai, ...), and
// wait() appends these to the fonts' substitutes. A character the main font lacks
// is then found among a few dozen families: Qt tries the fallback families in their
// order and asks fontconfig about each one it passes, which took seconds for a
// first text in a rare script when it went through the several hundred families a
// system with the Noto fonts has.
//
//   FontWarmup warm;          // after install_font_substitutions()
//   ...read the rules...
//   warm.wait();              // before the first widget that shows text

#include <QStringList>

#include <thread>
#include <utility>
#include <vector>

namespace zarn {

class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    // Joins the worker and adds the fallback families it found (once).
    void wait();

    // For each of the interface's text fonts, the preferred family of each writing
    // system, in fontconfig's order of preference; empty without fontconfig.
    static std::vector<std::pair<QString, QStringList>> script_fallbacks();

private:
    // Written by the worker, read after it is joined; declared before it, so they
    // exist when it starts.
    std::vector<std::pair<QString, QStringList>> _fallbacks;
    bool _applied = false;
    std::thread _worker;
};

}  // namespace zarn
