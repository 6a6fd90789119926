/*
 * Joins a receiver to the site of its container's widget; the destructor detaches it because the
 * site holds only a plain pointer to it.
 */
#include "platform/ui/DragReceiver.h"

#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragSite.h"

namespace {
bool gRefused = false;
}

DragReceiver::~DragReceiver()
{
    DragSite::Detach(this, mSite);
}

bool DragReceiver::AttachWindow(ContainerControl &container)
{
    if (gRefused)
        return false;
    DragSite::Attach(this, mSite, container.Widget());
    return true;
}

void DragReceiver::SetAttachRefusedForTesting(bool refused)
{
    gRefused = refused;
}
