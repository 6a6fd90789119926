#pragma once

#include "platform/ui/DragTracker.h"

class DragTrackInterface;

// The drag tracking container's tracker: passes every step of a drag over the
// container to it, and always takes the drag.
class MyTracking : public DragTracker {
public:
    DragTrackInterface *dti = nullptr;

protected:
    bool Dragging(int message, const DragItemRef &item) override;
};
