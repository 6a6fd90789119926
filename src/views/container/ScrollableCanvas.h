#pragma once

#include "views/container/DoubleClickCanvas.h"

#include <memory>

class CanvasScrollBar;

// A canvas that shows a window onto a larger content area, scrolled by a
// horizontal and a vertical CanvasScrollBar, by the mouse wheel and by its
// subclasses. A content point (cx, cy) shows at canvas point (cx + scLeft,
// cy + scTop); the offsets are 0 or negative.
//
// The bars are assigned in or before Event_Open; the canvas then links them,
// lays them flush along its bottom and right edges (each as long as the canvas
// side), gives them their ranges and applies their values. A bar assigned later
// is neither linked nor placed. With HideScrollBars on, a bar with nothing to
// scroll is hidden and the canvas takes its place. The canvas and its bars refer
// to each other without owning each other; the controls are made with Make.
//
// Every step that concerns a bar is skipped while that bar is absent.
class ScrollableCanvas : public DoubleClickCanvas {
public:
    explicit ScrollableCanvas(ControlHolder holder = nullptr);

    std::weak_ptr<CanvasScrollBar> hScrollBar;
    int scHeight = 0;
    int scLeft = 0;
    int scTop = 0;
    int scWidth = 0;
    std::weak_ptr<CanvasScrollBar> vScrollBar;
    bool HideScrollBars = false;

    // Recomputes both bars' ranges from the content size and the canvas size,
    // hiding or showing bars with HideScrollBars.
    void ResetScrollBars();
    // Scrolls so that content x (y) = value lies at the canvas's left (top)
    // edge; raises Event_Scroll and redraws.
    void ScrollHorizontalTo(int value);
    void ScrollVerticalTo(int value);
    // Offsets 0, content size the canvas size; bars and drawing untouched.
    void ResetScroll();
    // For the owner, after it changed the canvas's size: raises Event_Resized,
    // then ResetScrollBars unless the handler dealt with the size itself.
    void Resize();

protected:
    void Open() final;
    bool MouseWheel(int x, int y, int deltaX, int deltaY) final;
    int WheelLineStep(bool vertical) const final;

    virtual void Event_Open() {}
    virtual bool Event_Resized() { return false; }
    virtual void Event_Scroll() {}

    // A subclass that handles Open takes it here.
    virtual void RaiseOpen() { Event_Open(); }

    // Whether a bar can be used: the vertical one set and enabled, or else the
    // horizontal one.
    bool BarAvailable() const;

private:
    void placeHorizontalBar(CanvasScrollBar &bar);
    void placeVerticalBar(CanvasScrollBar &bar);
};
