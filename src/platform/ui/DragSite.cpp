/*
 * Filters the drag events of one widget and passes them to the attached trackers and receivers.
 * The first enter or move creates the DragItem, later moves and the drop reload that same object,
 * and a leave or drop ends with end(), which empties it. A set mItem therefore means that a drag
 * is under way. The filter returns true for the drag events it handles, so they do not reach the
 * widget's own handlers.
 */
#include "platform/ui/DragSite.h"

#include "platform/core/Guard.h"
#include "platform/ui/DragReceiver.h"
#include "platform/ui/DragTracker.h"
#include "platform/ui/System.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>
#include <algorithm>

namespace {
const char *const kSiteName = "shadeboxDragSite";

template <class T>
void removeFrom(std::vector<T *> &list, T *entry)
{
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}
}

DragSite &DragSite::For(QWidget &widget)
{
    // The fixed object name finds the site made earlier, so that further attachments share it and
    // the widget's events are not filtered twice.
    if (auto *site = widget.findChild<DragSite *>(QString::fromLatin1(kSiteName), Qt::FindDirectChildrenOnly))
        return *site;
    return *new DragSite(widget);
}

DragSite::DragSite(QWidget &widget) : QObject(&widget), mWidget(widget)
{
    setObjectName(QString::fromLatin1(kSiteName));
    widget.setAcceptDrops(true);
    widget.installEventFilter(this);
}

// When the widget goes, this runs from within its destruction, so it must not use mWidget; end()
// does not.
DragSite::~DragSite()
{
    if (mItem)
        end();
}

void DragSite::Add(DragTracker *tracker)
{
    mTrackers.push_back(tracker);
}
void DragSite::Add(DragReceiver *receiver)
{
    mReceivers.push_back(receiver);
}
void DragSite::Remove(DragTracker *tracker)
{
    removeFrom(mTrackers, tracker);
}
void DragSite::Remove(DragReceiver *receiver)
{
    removeFrom(mReceivers, receiver);
}

bool DragSite::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &mWidget)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto &drag = static_cast<QDragMoveEvent &>(*event);
        // A move with no item counts as an enter, so trackers get kEnterWindow first even if the
        // enter event never came here.
        const bool entering = event->type() == QEvent::DragEnter || !mItem;
        if (entering)
            mItem = std::make_shared<DragItem>();
        // Loading comes before track(), so that trackers read this event's data and position. In
        // the test below track() stands first because || would otherwise skip the trackers
        // whenever a receiver is attached.
        load(drag);
        // The tracker takes the drag; whether a drop is welcome is the receivers' answer.
        if (track(entering ? DragTracker::kEnterWindow : DragTracker::kInWindow) || !mReceivers.empty())
            accept(drag);
        else
            drag.ignore();
        return true;
    }
    case QEvent::DragLeave:
        if (mItem)
            track(DragTracker::kLeaveWindow);
        end();
        return true;
    case QEvent::Drop: {
        auto &drop = static_cast<QDropEvent &>(*event);
        if (!mItem)
            mItem = std::make_shared<DragItem>();
        load(drop);
        // The drop comes before the leave, so that a receiver still tracks the drag.
        if (receive())
            accept(drop);
        else
            drop.ignore();
        track(DragTracker::kLeaveWindow);
        end();
        return true;
    }
    default: return false;
    }
}

void DragSite::load(QDropEvent &event)
{
    // A drag from a widget of this process names its source; one from another
    // program does not.
    mItem->Load(event.mimeData(), event.source() != nullptr);
    // The event's position is relative to the widget; the stored one is in screen coordinates.
    System::SetDragPosition(mWidget.mapToGlobal(event.position().toPoint()));
}

void DragSite::end()
{
    // A client may have kept its shared pointer to the item. Clearing before letting go makes sure
    // it finds an empty item after the drag.
    if (mItem)
        mItem->Clear();
    mItem.reset();
    System::SetDragPosition({});
}

void DragSite::accept(QDropEvent &event)
{
    // The program only takes note of the items: it never asks the source to
    // move or delete them.
    if (event.possibleActions() & Qt::CopyAction)
        event.setDropAction(Qt::CopyAction);
    else
        event.setDropAction(event.proposedAction());
    event.accept();
}

bool DragSite::track(int message)
{
    bool taken = false;
    // The copies keep the item alive and the loop valid if a tracker attaches or detaches others
    // while it is called. One attached meanwhile is first called at the next step.
    const DragItemRef item = mItem;
    const std::vector<DragTracker *> trackers = mTrackers;
    for (DragTracker *tracker : trackers) {
        if (std::find(mTrackers.begin(), mTrackers.end(), tracker) == mTrackers.end())
            continue;   // detached by an earlier one
        bool answer = false;
        Guard::Run([&] { answer = tracker->Dragging(message, item); });
        // One tracker that takes the drag is enough, but the rest are still told.
        taken = taken || answer;
    }
    return taken;
}

bool DragSite::receive()
{
    bool taken = false;
    const DragItemRef item = mItem;
    const std::vector<DragReceiver *> receivers = mReceivers;
    for (DragReceiver *receiver : receivers) {
        if (std::find(mReceivers.begin(), mReceivers.end(), receiver) == mReceivers.end())
            continue;
        Guard::Run([&] { taken = receiver->Received(item); });
    }
    return taken;
}
