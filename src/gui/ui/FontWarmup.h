#pragma once
// Loads the font database (fontconfig's configuration and the list of installed
// families) on a worker thread, so that start-up does this while it reads the rules
// file instead of while it builds the first window. The database is shared by all
// threads; the font engines are not (Qt keeps them per thread), so looking up faces
// or shaping emoji on the worker would only be done twice.
//
//   FontWarmup warm;          // after install_font_substitutions()
//   ...read the rules...
//   warm.wait();              // before the first widget that shows text

#include <thread>

namespace zarn {

class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

    void wait();

private:
    std::thread _worker;
};

}  // namespace zarn
