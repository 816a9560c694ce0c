/*
 * Runs the font database load on a thread started at construction and joined by wait() or the
 * destructor.
 */
#include "ui/FontWarmup.h"

#include "ui/FontConfigPreload.h"

#include <QFontDatabase>
#include <QStringList>

namespace zarn {

namespace {

void warm_fonts()
{
    FontConfigPreload::wait();
    (void)QFontDatabase::families();
}

}  // namespace

FontWarmup::FontWarmup() : _worker(warm_fonts)
{
}

FontWarmup::~FontWarmup()
{
    // Destroying a joinable std::thread would terminate the program.
    wait();
}

void FontWarmup::wait()
{
    if (_worker.joinable())
        _worker.join();
}

}  // namespace zarn
