/*
 * Keeps one program-wide observer pointer, not owned and null until SetCurrent is called.
 */
#include "views/container/ViewSwitchObserver.h"

namespace {
ViewSwitchObserver *gCurrent = nullptr;
}

ViewSwitchObserver *ViewSwitchObserver::Current()
{
    return gCurrent;
}

void ViewSwitchObserver::SetCurrent(ViewSwitchObserver *observer)
{
    gCurrent = observer;
}
