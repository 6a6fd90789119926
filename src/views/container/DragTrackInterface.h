#pragma once

#include "platform/ui/DragItem.h"

// Something that follows the desktop's drags over a window and takes their
// drops: the drag tracking container passes every step of a drag and every drop
// on to the receivers registered with it.
//
// Messages: 2 the drag enters the window, 3 it moves inside it, 4 it leaves it
// (also after a drop); 1 and 5, entering and leaving the tracked windows as a
// whole, may come too. Below 4 the drag is over the window; from 4 on it has
// left. A drop comes before the leave of its drag.
class DragTrackInterface {
public:
    virtual ~DragTrackInterface() = default;

    virtual void HandleDrag(int message, const DragItemRef &item) = 0;
    // True when the drop was taken.
    virtual bool HandleDrop(const DragItemRef &item) = 0;
    virtual void SetTrackit(bool value) = 0;
    virtual bool Trackit() const = 0;
};
