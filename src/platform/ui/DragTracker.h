#pragma once

#include "platform/core/Object.h"
#include "platform/ui/DragItem.h"

#include <QPointer>

class ContainerControl;
class DragSite;

// Follows the drags of the desktop over a container control. Once attached it
// raises Dragging for each step of a drag over the container: kEnterWindow when
// it comes in, kInWindow as it moves, kLeaveWindow when it goes out or has been
// dropped (after the receivers have had the drop). The item is the drag's, one
// object for the whole drag. The tracker stays attached while both live.
class DragTracker : public Object {
public:
    enum Message { kEnterWindow = 2, kInWindow = 3, kLeaveWindow = 4 };

    DragTracker() = default;
    ~DragTracker() override;
    DragTracker(const DragTracker &) = delete;
    DragTracker &operator=(const DragTracker &) = delete;

    // False when the tracker cannot be attached (on Qt, only when a test asks).
    bool AttachWindow(ContainerControl &container);
    static void SetAttachRefusedForTesting(bool refused);

protected:
    // True when the tracker takes the drag.
    virtual bool Dragging(int message, const DragItemRef &item)
    {
        (void)message, (void)item;
        return false;
    }

private:
    friend class DragSite;
    QPointer<DragSite> mSite;
};
