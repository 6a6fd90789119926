#include "platform/ui/DragTracker.h"

#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragSite.h"

namespace {
bool gRefused = false;
}

DragTracker::~DragTracker()
{
    if (mSite)
        mSite->Remove(this);
}

bool DragTracker::AttachWindow(ContainerControl &container)
{
    if (gRefused)
        return false;
    if (mSite)
        mSite->Remove(this);
    mSite = &DragSite::For(container.Widget());
    mSite->Add(this);
    return true;
}

void DragTracker::SetAttachRefusedForTesting(bool refused)
{
    gRefused = refused;
}
