#include "ui/FontConfigPreload.h"

#include <mutex>
#include <thread>

#if defined(ZARN_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace zarn {

namespace {

// The worker is joined at the latest when the program ends.
struct Worker {
    std::mutex lock;
    std::thread thread;
    ~Worker()
    {
        if (thread.joinable())
            thread.join();
    }
};

Worker& worker()
{
    static Worker w;
    return w;
}

void preload()
{
#if defined(ZARN_HAVE_FONTCONFIG)
    // FcInit loads the configuration and maps the cache files; listing every font
    // once pages in the parts of the caches Qt reads when it builds its database.
    if (!FcInit())
        return;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_CHARSET, nullptr);
    if (all && fields) {
        if (FcFontSet* fonts = FcFontList(nullptr, all, fields))
            FcFontSetDestroy(fonts);
    }
    if (fields)
        FcObjectSetDestroy(fields);
    if (all)
        FcPatternDestroy(all);
#endif
}

}  // namespace

void FontConfigPreload::start()
{
#if defined(ZARN_HAVE_FONTCONFIG)
    Worker& w = worker();
    const std::lock_guard<std::mutex> guard(w.lock);
    if (!w.thread.joinable())
        w.thread = std::thread(preload);
#endif
}

void FontConfigPreload::wait()
{
    Worker& w = worker();
    const std::lock_guard<std::mutex> guard(w.lock);
    if (w.thread.joinable())
        w.thread.join();
}

}  // namespace zarn
