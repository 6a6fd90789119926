#pragma once

#include "views/container/ScrollableCanvas.h"

// A scrollable canvas whose content the user grabs with a hand and drags.
//
// CommandScroll off: every press grabs the content while a bar is available,
// and the open hand shows as the pointer enters; the subclass never gets a
// press. CommandScroll on: a press grabs the content only while Command and
// Option (Ctrl and Alt) are both held at that moment; any other press goes to
// the subclass as Event_MouseDown, and the hover cursor is left alone.
//
// While a hand scroll runs the drags move the bars (the content follows the
// pointer) and do not reach the subclass; its release does, as Event_MouseUp.
class HandScrollCanvas : public ScrollableCanvas {
public:
    explicit HandScrollCanvas(ControlHolder holder = nullptr);

    int MouseDownX = 0;
    int MouseDownY = 0;
    int ScrollX = 0;
    int ScrollY = 0;
    bool CommandScroll = false;
    bool HandScrolling = false;

protected:
    void MouseEnter() final;
    void MouseExit() final;
    void MouseDrag(int x, int y) final;
    bool RaiseMouseDown(int x, int y) final;
    void RaiseMouseUp(int x, int y) final;

    virtual void Event_MouseDrag(int x, int y) { (void)x, (void)y; }
};
