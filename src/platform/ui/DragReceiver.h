#pragma once

#include "platform/core/Object.h"
#include "platform/ui/DragItem.h"

#include <QPointer>

class ContainerControl;
class DragSite;

// Takes the drops of the desktop's drags on a container control: once attached
// it raises Received with the drag's item, read from the drop itself; true
// takes the drop. The receiver stays attached while both live.
class DragReceiver : public Object {
public:
    DragReceiver() = default;
    ~DragReceiver() override;
    DragReceiver(const DragReceiver &) = delete;
    DragReceiver &operator=(const DragReceiver &) = delete;

    // False when the receiver cannot be attached (on Qt, only when a test asks).
    bool AttachWindow(ContainerControl &container);
    static void SetAttachRefusedForTesting(bool refused);

protected:
    virtual bool Received(const DragItemRef &item)
    {
        (void)item;
        return false;
    }

private:
    friend class DragSite;
    QPointer<DragSite> mSite;
};
