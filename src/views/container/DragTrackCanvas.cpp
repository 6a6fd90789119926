/*
 * Turns drag steps into acceptance, scrolling and focus state. HandleDrag stores the item and lets
 * CheckDrag ask the subclass and set the timer's steps; the result starts or stops the timer.
 * HandleDrop then relies on the item and the acceptance left by the last step. The messages carry
 * no position, so the pointer is read from the system each time.
 */
#include "views/container/DragTrackCanvas.h"

#include "controls/RectControlExtensions.h"
#include "platform/core/Color.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/DragTracker.h"
#include "platform/ui/System.h"
#include "views/container/CanvasScrollBar.h"
#include "views/container/ScrollTimer.h"

namespace {
const int kEdgeZone = 15;
const int kFocusPen = 3;
const std::uint32_t kFocusColor = 0xB3D5FF;
}

DragTrackCanvas::DragTrackCanvas(ControlHolder holder) : HandScrollCanvas(holder) {}

DragTrackCanvas::~DragTrackCanvas() = default;

::Window *DragTrackCanvas::pWindow() const
{
    return RectControlExtensions::pWindow(*this);
}
int DragTrackCanvas::AbsoluteLeft() const
{
    return RectControlExtensions::AbsoluteLeft(*this);
}
int DragTrackCanvas::AbsoluteTop() const
{
    return RectControlExtensions::AbsoluteTop(*this);
}
int DragTrackCanvas::pLeft() const
{
    return RectControlExtensions::pLeft(*this);
}
int DragTrackCanvas::pTop() const
{
    return RectControlExtensions::pTop(*this);
}

void DragTrackCanvas::RaiseOpen()
{
    OpenDragTracking();
    Event_Open();
}

// A subclass that replaces RaiseOpen must call this itself: while st is null, HandleDrag and
// CheckDrag do nothing.
void DragTrackCanvas::OpenDragTracking()
{
    st = std::make_unique<ScrollTimer>(*this);
}

QPoint DragTrackCanvas::pointer() const
{
    // Screen to canvas coordinates: a pointer at (500, 300) over a canvas whose corner is at (420,
    // 250) gives (80, 50).
    return QPoint(System::MouseX() - AbsoluteLeft(), System::MouseY() - AbsoluteTop());
}

void DragTrackCanvas::HandleDrag(int message, const DragItemRef &item)
{
    if (!st || !Visible() || !mTrackit)
        return;
    // Tested before the pointer is read, which may still lie inside, as in the leave that follows
    // a drop.
    if (message >= DragTracker::kLeaveWindow) {
        st->Stop();
        if (mHandled)
            stopTracking();
        return;
    }
    const QPoint p = pointer();
    if (Inside(p.x(), p.y())) {
        mHandled = true;
        // Must be stored before CheckDrag, which asks the subclass about mDrag.
        mDrag = item;
        if (CheckDrag(p.x(), p.y()))
            st->Run();
        else
            st->Stop();
    } else if (mHandled) {
        // Off the canvas the content stops scrolling until the drag comes back.
        st->Stop();
        stopTracking();
    }
}

// mDrag and mAccepted keep their last values; it is the cleared mHandled that makes HandleDrop
// refuse.
void DragTrackCanvas::stopTracking()
{
    mHandled = false;
    DrawDragFocus(false);
}

bool DragTrackCanvas::HandleDrop(const DragItemRef &)
{
    if (!mHandled)
        return false;
    if (st)
        st->Stop();
    DrawDragFocus(false);
    const QPoint p = pointer();
    return mAccepted && RaiseHandleDrop(mDrag, p.x(), p.y());
}

bool DragTrackCanvas::CheckDrag(int x, int y)
{
    if (!st)
        return false;
    // Clears the steps of the previous call, so that a refused drag or a pointer outside the zones
    // ends in false.
    st->ResetProperties();
    mAccepted = RaiseAcceptDrag(mDrag, x, y);
    if (mAccepted && BarAvailable()) {
        if (const auto v = vScrollBar.lock()) {
            // The sign gives the direction and the depth the speed: at height 200, y = 195 gives
            // 195 - 185 = 10 and y = 4 gives 4 - 15 = -11. A bar already at its end sets no step
            // that way.
            if (v->Value() < v->Maximum() && y > Height() - kEdgeZone)
                st->ScrollVertical = y - (Height() - kEdgeZone);
            else if (v->Value() > 0 && y < kEdgeZone)
                st->ScrollVertical = y - kEdgeZone;
        }
        if (const auto h = hScrollBar.lock()) {
            if (h->Value() < h->Maximum() && x > Width() - kEdgeZone)
                st->ScrollHorizontal = x - (Width() - kEdgeZone);
            else if (h->Value() > 0 && x < kEdgeZone)
                st->ScrollHorizontal = x - kEdgeZone;
        }
    }
    return st->ScrollVertical != 0 || st->ScrollHorizontal != 0;
}

bool DragTrackCanvas::Inside(int x, int y) const
{
    return 0 < x && x < Width() && 0 < y && y < Height();
}

void DragTrackCanvas::DrawDragFocus(bool on)
{
    HasFocus = on;
    if (HolderComposites())
        Invalidate(true);
    else
        Refresh(true);
}

void DragTrackCanvas::Paint(Graphics &g)
{
    // The content comes first, else it would paint over the ring.
    Event_Paint(g);
    if (!HasFocus)
        return;
    g.ForeColor = Color::FromInteger(kFocusColor);
    g.PenWidth = kFocusPen;
    g.PenHeight = kFocusPen;
    g.DrawRect(0, 0, Width(), Height());
}
