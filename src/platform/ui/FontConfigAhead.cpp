#include "platform/ui/FontConfigAhead.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

FontConfigAhead::FontConfigAhead()
{
    try {
        mThread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to be had: Qt loads it when it first needs it.
    }
}

FontConfigAhead::~FontConfigAhead()
{
    Wait();
}

void FontConfigAhead::Wait()
{
    if (mThread.joinable())
        mThread.join();
}
