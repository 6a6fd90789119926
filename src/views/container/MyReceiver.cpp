/*
 * Hands a drop to its target; without one the answer is false.
 */
#include "views/container/MyReceiver.h"

#include "views/container/DragTrackInterface.h"

bool MyReceiver::Received(const DragItemRef &item)
{
    return dti && dti->HandleDrop(item);
}
