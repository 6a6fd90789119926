#pragma once

#include "platform/ui/DragItem.h"
#include "views/icons/DraggableObject.h"

// The events of the icon view that its pane and the view container pass on
// to whoever holds them, with what an event without a handler answers (false):
// Event_Change (true: the set of items changed; false: a position, a view
// option or the view shown; the views' document reports the selection),
// Event_AcceptDrag (may outside items be dropped at x, y of the icon
// canvas), Event_HandleDrop (they were dropped there), Event_CancelRemove
// (true keeps the item about to be removed) and Event_Delete (the user asked
// by key to remove the selection: true when the holder did it, else the view
// removes it itself).
class IconViewEvents {
public:
    virtual ~IconViewEvents() = default;

protected:
    virtual void Event_Change(bool flag) { (void)flag; }
    virtual bool Event_AcceptDrag(const DragItemRef &item, int x, int y)
    {
        (void)item, (void)x, (void)y;
        return false;
    }
    virtual bool Event_HandleDrop(const DragItemRef &item, int x, int y)
    {
        (void)item, (void)x, (void)y;
        return false;
    }
    virtual bool Event_CancelRemove(DraggableObject &obj)
    {
        (void)obj;
        return false;
    }
    virtual bool Event_Delete() { return false; }
};
