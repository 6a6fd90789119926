/*
 * Joins a tracker to the site of its container's widget; a refused attachment returns early and
 * leaves any earlier one as it was.
 */
#include "platform/ui/DragTracker.h"

#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragSite.h"

namespace {
bool gRefused = false;
}

DragTracker::~DragTracker()
{
    DragSite::Detach(this, mSite);
}

bool DragTracker::AttachWindow(ContainerControl &container)
{
    if (gRefused)
        return false;
    DragSite::Attach(this, mSite, container.Widget());
    return true;
}

void DragTracker::SetAttachRefusedForTesting(bool refused)
{
    gRefused = refused;
}
