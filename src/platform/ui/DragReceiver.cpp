#include "platform/ui/DragReceiver.h"

#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragSite.h"

namespace {
bool gRefused = false;
}

DragReceiver::~DragReceiver()
{
    if (mSite)
        mSite->Remove(this);
}

bool DragReceiver::AttachWindow(ContainerControl &container)
{
    if (gRefused)
        return false;
    if (mSite)
        mSite->Remove(this);
    mSite = &DragSite::For(container.Widget());
    mSite->Add(this);
    return true;
}

void DragReceiver::SetAttachRefusedForTesting(bool refused)
{
    gRefused = refused;
}
