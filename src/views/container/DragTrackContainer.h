#pragma once

#include "platform/ui/ContainerControl.h"
#include "views/container/DragTrackInterface.h"

#include <memory>
#include <vector>

class MyReceiver;
class MyTracking;

// A container control that takes the desktop's drags over itself and passes
// each step and each drop on to the receivers registered with it, in the order
// of registration. Every receiver gets every step; a drop asks every receiver,
// and the last one's answer is the container's.
//
// Steps are passed on only while the container is visible and Trackit is on.
// Once one step has been passed on, drops are always passed on: the receivers
// decide what a drop means to them. The list refers to the receivers without
// keeping them alive; one that has gone is skipped.
class DragTrackContainer : public ContainerControl, public DragTrackInterface {
public:
    explicit DragTrackContainer(ControlHolder holder);
    ~DragTrackContainer() override;

    std::vector<std::weak_ptr<DragTrackInterface>> DragTrackers;
    std::shared_ptr<MyReceiver> re;
    std::shared_ptr<MyTracking> tr;
    bool mTrackit = true;
    bool mHandled = false;

    void HandleDrag(int message, const DragItemRef &item) override;
    bool HandleDrop(const DragItemRef &item) override;
    // A receiver registered twice is asked twice; unregistering removes one entry.
    void RegisterReceiver(const std::shared_ptr<DragTrackInterface> &receiver);
    void UnregisterReceiver(const DragTrackInterface *receiver);
    void SetTrackit(bool value) override { mTrackit = value; }
    bool Trackit() const override { return mTrackit; }

protected:
    void Open() final;
    // Raised once the tracker and the receiver are attached.
    virtual void RaiseOpen() { Event_Open(); }
    virtual void Event_Open() {}
};
