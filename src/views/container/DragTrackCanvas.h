#pragma once

#include "views/container/DragTrackInterface.h"
#include "views/container/HandScrollCanvas.h"

#include <QPoint>
#include <memory>
#include <vector>

class ScrollTimer;
class Window;

// A hand-scrolling canvas that follows the desktop's drags passed to it by a
// drag tracking container. While the pointer of a drag lies over the canvas
// (strictly inside its edges) it asks its subclass whether the drag is welcome
// there (Event_AcceptDrag) and, for a welcome drag, scrolls the content while
// the pointer lies within 15 pixels of an edge whose bar can still move that
// way: one pixel per tick for each pixel of depth in the zone, every 50 ms.
// Leaving the canvas, a leave message or the drop stops the scrolling. A drop
// goes to Event_HandleDrop with the item and position of the last drag step, as
// long as the canvas still tracks the drag and accepted it.
//
// The drag focus ring, a 3-pixel frame in &hB3D5FF over the content, shows
// only between DrawDragFocus(true) and DrawDragFocus(false), the leaving of the
// drag or its drop; the owner shows it when it accepts the drag.
//
// While the canvas is hidden or Trackit is off, drag steps change nothing; a
// drop is still handled. Steps before the canvas has opened are ignored.
class DragTrackCanvas : public HandScrollCanvas, public DragTrackInterface {
public:
    explicit DragTrackCanvas(ControlHolder holder = nullptr);
    ~DragTrackCanvas() override;

    bool mHandled = false;
    DragItemRef mDrag;
    bool mAccepted = false;
    bool HasFocus = false;
    std::unique_ptr<ScrollTimer> st;
    bool mTrackit = true;
    // The references of the drag's items that the owner accepted.
    std::vector<int> DragItemid;

    // Where the canvas lies in its window, through container controls, and on
    // the screen.
    ::Window *pWindow() const;
    int AbsoluteLeft() const;
    int AbsoluteTop() const;
    int pLeft() const;
    int pTop() const;

    void HandleDrag(int message, const DragItemRef &item) override;
    bool HandleDrop(const DragItemRef &item) override;
    // Asks Event_AcceptDrag about the last drag step's item at (x, y) and sets
    // the timer's steps; true when a step was set.
    bool CheckDrag(int x, int y);
    bool Inside(int x, int y) const;
    void DrawDragFocus(bool on);
    bool Trackit() const override { return mTrackit; }
    void SetTrackit(bool value) override { mTrackit = value; }

protected:
    void Paint(Graphics &g) final;
    // Makes the scroll timer and raises Event_Open. A subclass that handles
    // Open, AcceptDrag or HandleDrop takes the Raise function and raises the
    // event itself when its own holder is to see it.
    void RaiseOpen() override;
    void OpenDragTracking();
    virtual bool RaiseAcceptDrag(const DragItemRef &item, int x, int y) { return Event_AcceptDrag(item, x, y); }
    virtual bool RaiseHandleDrop(const DragItemRef &item, int x, int y) { return Event_HandleDrop(item, x, y); }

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
    virtual void Event_Paint(Graphics &g) { (void)g; }

private:
    QPoint pointer() const;
    void stopTracking();
};
