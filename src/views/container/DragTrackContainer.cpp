/*
 * Distributes the drags over a container among its registered receivers. Open creates a tracker
 * and a receiver that call back into HandleDrag and HandleDrop, and these walk the list. The first
 * step passed on sets mHandled, which lets drops through.
 */
#include "views/container/DragTrackContainer.h"

#include "platform/ui/MessageDialog.h"
#include "views/container/MyReceiver.h"
#include "views/container/MyTracking.h"

#include <algorithm>

DragTrackContainer::DragTrackContainer(ControlHolder holder) : ContainerControl(holder) {}

DragTrackContainer::~DragTrackContainer() = default;

void DragTrackContainer::Open()
{
    // Without the tracker the container gets no drag steps, without the
    // receiver no drops; it opens either way.
    tr = std::make_shared<MyTracking>();
    // Set before attaching, so that the tracker has its target from its first step.
    tr->dti = this;
    if (!tr->AttachWindow(*this))
        MsgBox(QStringLiteral("Failed to attach Tracker to the container."));
    re = std::make_shared<MyReceiver>();
    re->dti = this;
    if (!re->AttachWindow(*this))
        MsgBox(QStringLiteral("Failed to attach Receiver to the container."));
    RaiseOpen();
}

void DragTrackContainer::HandleDrag(int message, const DragItemRef &item)
{
    if (!Visible() || !mTrackit)
        return;
    mHandled = true;
    // A copy is walked, so a receiver may register or unregister during its call without
    // invalidating the loop.
    const auto receivers = DragTrackers;
    for (const auto &entry : receivers) {
        if (const auto receiver = entry.lock())
            receiver->HandleDrag(message, item);
    }
}

bool DragTrackContainer::HandleDrop(const DragItemRef &item)
{
    if (!mHandled)
        return false;
    bool result = false;
    const auto receivers = DragTrackers;
    for (const auto &entry : receivers) {
        // A receiver that has gone leaves the answer before it standing.
        if (const auto receiver = entry.lock())
            result = receiver->HandleDrop(item);
    }
    return result;
}

void DragTrackContainer::RegisterReceiver(const std::shared_ptr<DragTrackInterface> &receiver)
{
    DragTrackers.push_back(receiver);
}

// Call this while a shared_ptr still owns the receiver: during its destruction the entry already
// locks to null, is not found and stays in the list.
void DragTrackContainer::UnregisterReceiver(const DragTrackInterface *receiver)
{
    const auto it = std::find_if(DragTrackers.begin(), DragTrackers.end(),
                                 [receiver](const std::weak_ptr<DragTrackInterface> &entry) {
                                     return entry.lock().get() == receiver;
                                 });
    if (it != DragTrackers.end())
        DragTrackers.erase(it);
}
