/*
 * Hands drag steps to its target, and answers true even without one.
 */
#include "views/container/MyTracking.h"

#include "views/container/DragTrackInterface.h"

bool MyTracking::Dragging(int message, const DragItemRef &item)
{
    if (dti)
        dti->HandleDrag(message, item);
    return true;
}
