#pragma once
// Reads fontconfig's configuration and font caches on a worker thread while the
// application object starts (loading the platform plugin takes about as long). Qt's
// font database then lists the installed families from memory. Without fontconfig
// (other systems) it does nothing.
//
//   FontConfigPreload::start();   // first thing in main, before QApplication
//   ...
//   FontConfigPreload::wait();    // before anything asks Qt for a font

namespace zarn {

class FontConfigPreload {
public:
    static void start();
    static void wait();
};

}  // namespace zarn
