#pragma once

#include "platform/ui/DragReceiver.h"

class DragTrackInterface;

// The drag tracking container's receiver: passes a drop on the container to
// it and answers with its answer.
class MyReceiver : public DragReceiver {
public:
    DragTrackInterface *dti = nullptr;

protected:
    bool Received(const DragItemRef &item) override;
};
