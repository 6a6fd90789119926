#pragma once

#include "platform/ui/Canvas.h"

// A canvas that turns two mouse releases close together in time and place into
// a double click: a release at most the desktop's double-click interval after
// the one before, and at most 5 pixels from it on each axis, raises
// Event_DoubleClick before its own Event_MouseUp. The interval runs from
// release to release, so a third quick release makes a second double click.
//
// The root of the program's chain of canvases. A class further down that
// handles MouseDown or MouseUp takes RaiseMouseDown or RaiseMouseUp, and raises
// Event_MouseDown or Event_MouseUp itself when its own subclass is to see them.
class DoubleClickCanvas : public Canvas {
public:
    explicit DoubleClickCanvas(ControlHolder holder = nullptr);

    long long lastClickTicks = 0;   // ticks of the last release
    int lastClickX = 0;
    int lastClickY = 0;

protected:
    bool MouseDown(int x, int y) final;
    void MouseUp(int x, int y) final;

    virtual void Event_DoubleClick(int x, int y) { (void)x, (void)y; }
    // True when the handler wants the drags and the release of this press.
    virtual bool Event_MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual void Event_MouseUp(int x, int y) { (void)x, (void)y; }

    virtual bool RaiseMouseDown(int x, int y) { return Event_MouseDown(x, y); }
    virtual void RaiseMouseUp(int x, int y) { Event_MouseUp(x, y); }
};
