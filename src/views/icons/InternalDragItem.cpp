#include "views/icons/InternalDragItem.h"

#include "platform/threads/CooperativeYield.h"

#include <algorithm>

bool InternalDragItem::skipped(const DraggableObjectRef &item) const
{
    return std::find(SkipObjs.begin(), SkipObjs.end(), item) != SkipObjs.end();
}

void InternalDragItem::Poof()
{
    if (Objects.size() == 1) {
        if (!skipped(Objects.front()))
            IconOverlay::Poof();
        return;
    }
    // Held while the poofs are started, so that one ending early does not close
    // the overlay under those still to come.
    ++ThreadCount;
    const auto list = Objects;
    for (const DraggableObjectRef &item : list) {
        if (!skipped(item))
            ThreadPoof(item->ActualLeft() - lOff, item->Top - tOff, item->Width(), item->Height());
        YieldToOtherThreads();
    }
    poofEnded();
}
